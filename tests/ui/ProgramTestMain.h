#pragma once

#include "ui/toolkit/WindowStyle.h"

#include <QApplication>
#include <QTest>

// QTEST_MAIN with the program's own look, as the program sets it at start, so
// that what the tests measure is what the user sees whatever the desktop's style.
#define EASELCRAFT_TEST_MAIN(TestObject)                                                                     \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        WindowStyle::applyToApplication(app);                                                                \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
