#pragma once

#include "DesktopServices.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

// Every window of the program exists at most once, under its name. Showing a
// window creates it if it does not exist (which runs its load step) and centres it
// on the screen; a window that is open only comes to the front, as the user left
// it. Closing a window destroys it, and it leaves the registry by itself.
class WindowRegistry
{
public:
    explicit WindowRegistry(DesktopServices services);

    const DesktopServices& services() const { return m_services; }

    QWidget* show(const QString& name, const std::function<QWidget*()>& create);
    template <typename Window> Window* show(const QString& name, const std::function<Window*()>& create)
    {
        return static_cast<Window*>(show(name, [&create]() -> QWidget* { return create(); }));
    }

    QWidget* find(const QString& name) const;
    QStringList openWindows() const;

    // Ends the program at once: every window disappears together, none is asked
    // or told about its closing, nothing is saved.
    void exitProgram();

private:
    DesktopServices m_services;
    std::map<QString, QPointer<QWidget>> m_windows;
};
