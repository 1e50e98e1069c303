#pragma once

#include "ui/toolkit/DesktopServices.h"

#include <QList>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>

// A desktop that records what the windows ask of it: no browser starts, no dialog
// or message box appears, and what is remembered between runs goes to a settings
// file of its own in a temporary folder.
//
// A question before closing that the test gave no answer for is answered "go
// back", so that a window the test did not expect to ask stays open and shows.
struct FakeDesktop
{
    QList<QUrl> openedUrls;
    QList<FileDialogRequest> dialogs;
    std::deque<std::optional<QString>> answers; // what the next dialogs return; nothing is a cancel
    QStringList errors;
    QStringList questions;                        // each as its question and details, one line apart
    QStringList discardTexts;                     // what the button that lets the work go says, each time
    std::deque<SaveAnswer> saveAnswers;           // what the next questions before closing are answered
    QStringList confirmations;                    // each as its question and details, one line apart
    std::deque<bool> goOnAnswers;                 // how the next ones are answered; none left: go back
    QList<Choice> choices;                        // every choice the player was asked to make
    std::deque<std::optional<int>> choiceAnswers; // the items chosen; none left: nothing is chosen
    std::shared_ptr<QTemporaryDir> settingsFolder = std::make_shared<QTemporaryDir>();
    std::shared_ptr<QSettings> settings = std::make_shared<QSettings>(
        settingsFolder->filePath(QStringLiteral("easelcraft.ini")), QSettings::IniFormat);

    DesktopServices services()
    {
        return {
            [this](const FileDialogRequest& request) {
                dialogs << request;
                std::optional<QString> answer;
                if (!answers.empty()) {
                    answer = answers.front();
                    answers.pop_front();
                }
                return answer;
            },
            [this](const QUrl& url) {
                openedUrls << url;
                return true;
            },
            [this](QWidget*, const QString& message) { errors << message; },
            settings,
            [this](QWidget*, const SaveRequest& request) {
                questions << request.question + QLatin1Char('\n') + request.details;
                discardTexts << request.discardText;
                if (saveAnswers.empty())
                    return SaveAnswer::GoBack;
                const SaveAnswer answer = saveAnswers.front();
                saveAnswers.pop_front();
                return answer;
            },
            [this](QWidget*, const Confirmation& confirmation) {
                confirmations << confirmation.question + QLatin1Char('\n') + confirmation.details;
                if (goOnAnswers.empty())
                    return false;
                const bool goOn = goOnAnswers.front();
                goOnAnswers.pop_front();
                return goOn;
            },
            [this](QWidget*, const Choice& choice) {
                choices << choice;
                std::optional<int> answer;
                if (!choiceAnswers.empty()) {
                    answer = choiceAnswers.front();
                    choiceAnswers.pop_front();
                }
                return answer;
            },
        };
    }
};
