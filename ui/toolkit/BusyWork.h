#pragma once

#include "ui/toolkit/BusyGuard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>
#include <type_traits>

// Runs slow work, such as decoding a large photo, on a thread of its own while
// the windows go on repainting, so the program never looks frozen. Past a moment
// the pointer shows that the program is busy. The user's clicks and keys wait
// until the work is done, and so does a window's close; a drop is refused (see
// BusyGuard). What the work returns or throws comes back here, on the window's
// thread.
//
// The work must touch nothing that the windows use: it gets its input by value
// and hands back its result, which the caller then puts where it belongs. The
// thread is joined before the result is read, which is also what tells a race
// detector that the work's writes come first.
template <typename Work> auto whileBusy(Work work) -> decltype(work())
{
    using namespace std::chrono_literals;
    using Result = decltype(work());
    constexpr bool returnsNothing = std::is_void_v<Result>;
    std::conditional_t<returnsNothing, bool, std::optional<Result>> result{};
    std::exception_ptr failure;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        try {
            if constexpr (returnsNothing)
                work();
            else
                result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
    });

    const auto waitFor = [&](std::chrono::milliseconds span) {
        for (const auto until = std::chrono::steady_clock::now() + span;
             !done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(1ms);
    };
    waitFor(150ms);
    if (!done.load(std::memory_order_acquire)) {
        const BusyGuard guard;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        while (!done.load(std::memory_order_acquire)) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            waitFor(15ms);
        }
        QGuiApplication::restoreOverrideCursor();
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!returnsNothing)
        return std::move(*result);
}
