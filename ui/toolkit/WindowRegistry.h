#pragma once

#include "ui/toolkit/DesktopServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QAbstractButton;

// Every window of the program exists at most once, under its name. Showing a
// window creates it if it does not exist (which runs its load step) and centres it
// on the screen; a window that is open only comes to the front, as the user left
// it. A window leaves the registry as soon as it is closed, though Qt deletes it
// only later; one that refuses to close (its close event ignored) stays.
class WindowRegistry : public QObject
{
    Q_OBJECT
public:
    // endEventLoop: how the program ends once its windows are gone; the event
    // loop's end unless a test says otherwise.
    explicit WindowRegistry(DesktopServices services, std::function<void()> endEventLoop = {});

    const DesktopServices& services() const { return m_services; }

    QWidget* show(const QString& name, const std::function<QWidget*()>& create);
    template <typename Window> Window* show(const QString& name, const std::function<Window*()>& create)
    {
        Window* window = qobject_cast<Window*>(show(name, [&create]() -> QWidget* { return create(); }));
        Q_ASSERT_X(window, "WindowRegistry::show", "two kinds of window share a name");
        return window;
    }

    QWidget* find(const QString& name) const;
    template <typename Window> Window* find(const QString& name) const
    {
        return qobject_cast<Window*>(find(name));
    }
    QStringList openWindows() const;

    // Runs a click's action so that no exception it lets slip unwinds through Qt's
    // event loop, which Qt does not allow: it is shown as an error of the window.
    void connectAction(QAbstractButton* button, QWidget* window, std::function<void()> action) const;
    void runAction(QWidget* window, const std::function<void()>& action) const;

    // Ends the program at the player's word. When windows hold work never saved
    // (UnsavedWork.h), the player is asked once, every such work named: save
    // each in turn, let all go, or go back. Otherwise, or once that is settled,
    // every window disappears together, none asked or told about its closing.
    // False when the program goes on: the player went back, or a save did not
    // happen.
    bool exitProgram(QWidget* asking);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endProgram();

    DesktopServices m_services;
    std::function<void()> m_endEventLoop;
    std::map<QString, QPointer<QWidget>> m_windows;
};
