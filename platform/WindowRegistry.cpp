/*
 * Keeps one top-level window per name in a map of QPointer, so a window destroyed on closing reads
 * as null and counts as absent without being removed. show brings an existing window forward, or
 * builds, records and centres a new one; exitProgram hides every window, schedules its deletion
 * and ends the event loop.
 */
#include "WindowRegistry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

WindowRegistry::WindowRegistry(DesktopServices services) : m_services(std::move(services)) {}

QWidget* WindowRegistry::show(const QString& name, const std::function<QWidget*()>& create)
{
    if (QWidget* open = find(name)) {
        if (open->isMinimized())
            open->showNormal();
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    QWidget* window = create();
    m_windows[name] = window;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(), window->size());
        placed.moveCenter(screen->availableGeometry().center());
        window->move(placed.topLeft());
    }
    window->show(); // a new window comes up in front by itself
    return window;
}

QWidget* WindowRegistry::find(const QString& name) const
{
    const auto found = m_windows.find(name);
    // A stale entry whose window was destroyed yields null here, so show rebuilds that window
    // under the same key.
    return found == m_windows.end() ? nullptr : found->second.data();
}

QStringList WindowRegistry::openWindows() const
{
    QStringList names;
    for (const auto& [name, window] : m_windows)
        if (window)
            names << name;
    return names;
}

void WindowRegistry::exitProgram()
{
    // Hidden at once, destroyed when the current click has returned, without a
    // close event that could ask anything.
    for (auto& [name, window] : m_windows)
        if (window) {
            window->hide();
            window->deleteLater();
        }
    m_windows.clear();
    QCoreApplication::exit(0);
}
