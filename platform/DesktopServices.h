#pragma once

#include "CommonDialog.h"

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// What the windows ask of the desktop around them: file names, a browser for web
// addresses, a place to tell the user that something failed. The program hands
// the real ones to its windows; tests hand in their own.
struct DesktopServices
{
    FileDialogPrompt promptForFile;           // empty: Qt's file dialog
    std::function<bool(const QUrl&)> openUrl; // true when the desktop took the address
    std::function<void(QWidget* parent, const QString& message)> showError;

    static DesktopServices real();
};
