#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands a web address to the desktop, which opens it in the user's browser. Only
// http and https addresses are handed on, as the address itself and never as part
// of a command line. Returns the shell's kind of answer: above 32 when the
// desktop took the address, 2 when it did not. The caller may ignore it.
qint32 ShellOpenUrl(const QString& address, const std::function<bool(const QUrl&)>& openUrl);
