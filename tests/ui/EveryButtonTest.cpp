#include "tests/support/TestSupport.h"
#include "tests/ui/FakeDesktop.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/WidgetSupport.h"

#include "painting/TemplateCatalogue.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/windows/InstructionsWindow.h"
#include "ui/windows/MainMenuWindow.h"
#include "ui/windows/PaintingEditorWindow.h"
#include "ui/windows/TemplateChooserWindow.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

// Every button of every window, pressed on a desktop whose every service fails
// with an exception: nothing may unwind through Qt's event loop (Qt does not
// allow it), and the user is told.
class EveryButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void noExceptionLeavesAButton();
};

void EveryButtonTest::noExceptionLeavesAButton()
{
    QStringList errors;
    const DesktopServices failing{
        [](const FileDialogRequest&) -> std::optional<QString> {
            throw std::runtime_error("no file dialog");
        },
        [](const QUrl&) -> bool { throw std::runtime_error("no desktop"); },
        [&errors](QWidget*, const QString& message) { errors << message; },
        nullptr,
        [](QWidget*, const SaveRequest&) -> SaveAnswer { throw std::runtime_error("no question"); },
        [](QWidget*, const Confirmation&) -> bool { throw std::runtime_error("no confirmation"); },
        [](QWidget*, const Choice&) -> std::optional<int> { throw std::runtime_error("no choice"); },
    };
    WindowRegistry registry(failing);
    QList<QWidget*> windows{MainMenuWindow::show(registry), InstructionsWindow::show(registry),
                            TemplateChooserWindow::show(registry)};
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        windows << PaintingEditorWindow::show(registry, record);

    int pressed = 0;
    for (QWidget* window : windows) {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            // Exit ends the program; it is pressed last.
            if (window->objectName() == MainMenuWindow::name && button->objectName() == "Command3")
                continue;
            try {
                QTest::mouseClick(button, Qt::LeftButton);
            } catch (const std::exception& error) {
                QFAIL(qPrintable(QStringLiteral("%1 of %2 let \"%3\" escape")
                                     .arg(button->objectName(), window->objectName(), error.what())));
            }
            ++pressed;
        }
    }
    QVERIFY(pressed > 150);
    // Each web button and each Open Image and Save Painting button met a failing
    // service and said so: 3 + 26 + 34.
    QCOMPARE(errors.size(), 3 + 26 + 34);
    QVERIFY2(errors.first().contains("no desktop"), qPrintable(errors.first()));
    QVERIFY(errors.filter("no file dialog").size() == 26 + 34);

    // A painting never saved is asked about before its window closes, also from
    // the close box, which no button's guard covers: the question failing keeps
    // the window, painting and all.
    PaintingEditorWindow* editor =
        PaintingEditorWindow::show(registry, *TemplateCatalogue::byChooserOption(1));
    TestSupport::click(editor, "Command2");
    QVERIFY(!editor->close());
    QVERIFY2(errors.last().contains("no question"), qPrintable(errors.last()));
    QCOMPARE(registry.find<PaintingEditorWindow>(QLatin1String(editor->record().WindowName)), editor);

    // So is every painting never saved before the program ends: the question
    // failing keeps the program, and the painting.
    TestSupport::click(windows.first(), "Command3");
    QVERIFY2(errors.last().contains("no question"), qPrintable(errors.last()));
    QCOMPARE(registry.find<PaintingEditorWindow>(QLatin1String(editor->record().WindowName)), editor);
    for (QWidget* window : windows)
        delete window;
}

EASELCRAFT_TEST_MAIN(EveryButtonTest)
#include "EveryButtonTest.moc"
