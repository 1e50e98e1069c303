#pragma once

#include "platform/DesktopServices.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <optional>

// A desktop that records what the windows ask of it: no browser starts, no dialog
// or message box appears.
struct FakeDesktop
{
    QList<QUrl> openedUrls;
    QList<FileDialogRequest> dialogs;
    std::deque<std::optional<QString>> answers; // what the next dialogs return; nothing is a cancel
    QStringList errors;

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
        };
    }
};
