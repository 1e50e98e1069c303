#pragma once

#include "ui/toolkit/CommonDialog.h"
#include "ui/toolkit/SaveAnswer.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QClipboard;
class QSettings;
class QWidget;

// What the windows ask of the desktop around them: file names, a browser for web
// addresses, a place to tell the user that something failed, where what the
// user chose last (folders, the file dialogs' size) is remembered between runs,
// and whether work not yet saved may go. The program hands the real ones to its
// windows; tests hand in their own.
struct DesktopServices
{
    FileDialogPrompt promptForFile;           // empty: Qt's file dialog
    std::function<bool(const QUrl&)> openUrl; // true when the desktop took the address
    std::function<void(QWidget* parent, const QString& message)> showError;
    std::shared_ptr<QSettings> settings; // none: nothing is remembered
    // Asked before a window closes on work that was never saved; none: it closes.
    std::function<SaveAnswer(QWidget* parent, const QString& question, const QString& details)> askToSave;

    static DesktopServices real();
};
