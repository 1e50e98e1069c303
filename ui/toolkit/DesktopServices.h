#pragma once

#include "ui/toolkit/CommonDialog.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QClipboard;
class QSettings;
class QWidget;

// What the windows ask of the desktop around them: file names, a browser for web
// addresses, a place to tell the user that something failed, and where the
// folders the user last used are remembered between runs. The program hands the
// real ones to its windows; tests hand in their own.
struct DesktopServices
{
    FileDialogPrompt promptForFile;           // empty: Qt's file dialog
    std::function<bool(const QUrl&)> openUrl; // true when the desktop took the address
    std::function<void(QWidget* parent, const QString& message)> showError;
    std::shared_ptr<QSettings> settings; // none: nothing is remembered

    static DesktopServices real();
};
