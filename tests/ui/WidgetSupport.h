#pragma once

#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

// Helpers for the tests of windows.
namespace TestSupport {

// A control of a window by its name; a missing one ends the test run loudly.
template <typename T = QWidget> T* child(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no %s in %s", qPrintable(name), qPrintable(window->objectName()));
    return found;
}

inline void click(QWidget* window, const QString& button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// An item of a menu by its name; a missing one ends the test run loudly.
inline QAction* action(QMenu* menu, const char* name)
{
    QAction* found = menu->findChild<QAction*>(QLatin1String(name));
    if (!found)
        qFatal("no %s in %s", name, qPrintable(menu->objectName()));
    return found;
}

// Notches of the mouse wheel over the middle of a widget; up is away from the user.
inline void turnWheel(QWidget* widget, int notches)
{
    const QPointF at = widget->rect().center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

} // namespace TestSupport
