#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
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

// Notches of the mouse wheel with the mouse at a point of a widget; up is away
// from the user.
inline void turnWheel(QWidget* widget, int notches, QPointF at)
{
    QWheelEvent wheel(at, widget->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

// Over the very middle of a widget, where the keys zoom about.
inline void turnWheel(QWidget* widget, int notches)
{
    turnWheel(widget, notches, QRectF(widget->rect()).center());
}

// The tip shown when the mouse rests at a point of a window, as Qt asks the
// control there and, when it has none, the ones it lies on; empty for none.
inline QString tipAt(QWidget* window, QPoint at)
{
    QToolTip::hideText();
    QWidget* under = window->childAt(at);
    if (!under)
        under = window;
    const QPoint local = under->mapFrom(window, at);
    QHelpEvent hover(QEvent::ToolTip, local, under->mapToGlobal(local));
    QApplication::sendEvent(under, &hover);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown;
}

} // namespace TestSupport
