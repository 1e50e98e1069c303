#include "ui/toolkit/WindowRegistry.h"

#include "ui/toolkit/UnsavedWork.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <exception>
#include <vector>

WindowRegistry::WindowRegistry(DesktopServices services, std::function<void()> endEventLoop)
    : m_services(std::move(services)), m_endEventLoop(std::move(endEventLoop))
{
    if (!m_endEventLoop)
        m_endEventLoop = [] { QCoreApplication::exit(0); };
}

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

bool WindowRegistry::exitProgram(QWidget* asking)
{
    std::vector<UnsavedWork*> unsaved;
    for (const auto& [name, window] : m_windows)
        if (auto* work = dynamic_cast<UnsavedWork*>(window.data()); work && work->hasUnsavedWork())
            unsaved.push_back(work);
    if (!unsaved.empty() && m_services.askToSave) {
        // Each work called by its kind, the kinds in the order first met: "the
        // painting", "the 2 paintings and the wall object".
        QStringList kinds;
        std::map<QString, int> counts;
        QStringList names;
        for (const UnsavedWork* work : unsaved) {
            const QString kind = work->unsavedWorkKind();
            if (!counts.contains(kind))
                kinds << kind;
            ++counts[kind];
            names << QStringLiteral("the %1 \"%2\"").arg(kind, work->unsavedWorkName());
        }
        QStringList counted;
        for (const QString& kind : kinds)
            counted << (counts[kind] == 1 ? QStringLiteral("the ") + kind
                                          : QStringLiteral("the %1 %2s").arg(counts[kind]).arg(kind));
        SaveRequest request;
        request.discardText = QStringLiteral("Exit &Without Saving");
        if (unsaved.size() == 1) {
            request.question = QStringLiteral("Save %1 before the program ends?").arg(names.first());
            request.details = QStringLiteral("It has not been saved since it was last changed. If you exit "
                                             "without saving, it is lost.");
        } else {
            request.question =
                QStringLiteral("Save %1 before the program ends?").arg(counted.join(QStringLiteral(" and ")));
            names.first()[0] = names.first()[0].toUpper();
            request.details =
                QStringLiteral("%1 have not been saved since they were last changed. If you exit "
                               "without saving, they are lost. Save asks for a file name for "
                               "each of them in turn.")
                    .arg(names.join(QStringLiteral(", ")));
        }
        switch (m_services.askToSave(asking, request)) {
        case SaveAnswer::Save:
            // A save that does not happen keeps every window, the ones saved
            // included: the player sees what is still to do.
            for (UnsavedWork* work : unsaved)
                if (!work->saveUnsavedWork())
                    return false;
            break;
        case SaveAnswer::Discard:
            break;
        case SaveAnswer::GoBack:
            return false;
        }
    }
    endProgram();
    return true;
}

void WindowRegistry::endProgram()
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
    m_endEventLoop();
}
