#pragma once

#include <QWidget>

class WindowRegistry;

// The main menu, Form2: a welcome, three notes, and the way to the instructions,
// the template chooser, the outside tool's website and the exit.
class MainMenuWindow : public QWidget
{
    Q_OBJECT
public:
    static inline const QString name = QStringLiteral("Form2");
    static MainMenuWindow* show(WindowRegistry& registry);

    explicit MainMenuWindow(WindowRegistry& registry);

private:
    void openAddress(const QString& address);

    WindowRegistry& m_registry;
};
