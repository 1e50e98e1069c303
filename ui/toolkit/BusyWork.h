#pragma once

#include "ui/toolkit/BusyGuard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

#include <chrono>
#include <future>

// Runs slow work, such as decoding a large photo, on a thread of its own while
// the windows go on repainting, so the program never looks frozen. Past a moment
// the pointer shows that the program is busy. The user's clicks and keys wait
// until the work is done, and so does a window's close; a drop is refused (see
// BusyGuard). What the work returns or throws comes back here.
template <typename Work> auto whileBusy(Work work) -> decltype(work())
{
    using namespace std::chrono_literals;
    auto result = std::async(std::launch::async, std::move(work));
    if (result.wait_for(150ms) != std::future_status::ready) {
        const BusyGuard guard;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        while (result.wait_for(15ms) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QGuiApplication::restoreOverrideCursor();
    }
    return result.get();
}
