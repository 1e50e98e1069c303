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
struct FakeDesktop
{
    QList<QUrl> openedUrls;
    QList<FileDialogRequest> dialogs;
    std::deque<std::optional<QString>> answers; // what the next dialogs return; nothing is a cancel
    QStringList errors;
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
        };
    }
};
