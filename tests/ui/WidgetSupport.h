#pragma once

#include <QPushButton>
#include <QTest>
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

} // namespace TestSupport
