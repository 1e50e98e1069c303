#include "ui/toolkit/WindowRegistry.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <exception>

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
    window->installEventFilter(this);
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

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // A window may refuse to close (an editor asks first about a painting never
    // saved), so it answers before the registry lets it go; the filter then
    // keeps Qt from delivering the event a second time. A window that closes is
    // deleted when control returns to the event loop; until then it must not be
    // shown again.
    const QPointer<QObject> window = watched;
    watched->event(event);
    if (window && event->isAccepted())
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it)
            if (it->second == watched) {
                m_windows.erase(it);
                break;
            }
    return true;
}

void WindowRegistry::connectAction(QAbstractButton* button, QWidget* window,
                                   std::function<void()> action) const
{
    connect(button, &QAbstractButton::clicked, window,
            [this, window, action = std::move(action)] { runAction(window, action); });
}

void WindowRegistry::runAction(QWidget* window, const std::function<void()>& action) const
{
    QString reason;
    try {
        action();
        return;
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        reason = QStringLiteral("an unknown error");
    }
    if (m_services.showError)
        m_services.showError(window, QStringLiteral("This could not be done: %1").arg(reason));
}

void WindowRegistry::exitProgram()
{
    // Hidden at once, destroyed when the current click has returned, without a
    // close event that could ask anything.
    for (auto& [name, window] : m_windows)
        if (window) {
            window->removeEventFilter(this);
            window->hide();
            window->deleteLater();
        }
    m_windows.clear();
    QCoreApplication::exit(0);
}
