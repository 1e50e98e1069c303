#pragma once

#include "ui/toolkit/Choice.h"
#include "ui/toolkit/CommonDialog.h"
#include "ui/toolkit/Confirmation.h"
#include "ui/toolkit/SaveAnswer.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QClipboard;
class QSettings;
class QWidget;

// What the windows ask of the desktop around them: file names, a browser for web
// addresses, a place to tell the user that something failed, where what the
// user chose last (folders, the file dialogs' size) is remembered between runs,
// whether work not yet saved may go, and whether a choice that looks mistaken
// was meant. The program hands the real ones to its
// windows; tests hand in their own.
struct DesktopServices
{
    FileDialogPrompt promptForFile;           // empty: Qt's file dialog
    std::function<bool(const QUrl&)> openUrl; // true when the desktop took the address
    std::function<void(QWidget* parent, const QString& message)> showError;
    std::shared_ptr<QSettings> settings; // none: nothing is remembered
    // Asked before a window closes, or the program ends, on work that was never
    // saved; none: it closes.
    std::function<SaveAnswer(QWidget* parent, const SaveRequest& request)> askToSave;
    // Asked when what the player chose may not be what they meant; true: go on
    // as chosen. None: go on.
    std::function<bool(QWidget* parent, const Confirmation& confirmation)> confirm;
    // Asked to choose one of a few things (an archive's objects, an object's
    // sprites); the item chosen, or nothing when the player chose none. None:
    // nothing is chosen.
    std::function<std::optional<int>(QWidget* parent, const Choice& choice)> choose;

    static DesktopServices real();
};
