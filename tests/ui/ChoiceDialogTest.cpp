/*
 * Tests ChoiceDialog, driven by keyboard and by mouse, in its two forms. Entries with images
 * appear as tool buttons named choice1, choice2 and so on, with the file name as tooltip; entries
 * without images appear as a QListWidget named choiceList. Data rows give a key sequence and the
 * index chosen() should report, or none for Escape. Each test shows the dialog, waits until it is
 * active, sends the keys and checks that the dialog has closed.
 */
#include "ui/toolkit/ChoiceDialog.h"
#include "tests/ui/ProgramTestMain.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

QImage sprite(QRgb colour)
{
    // A solid-colour picture is enough to give each button a non-null icon and to tell the three
    // apart.
    QImage picture(64, 200, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

Choice pictures()
{
    return {QStringLiteral("Choose the Sprite"),
            QStringLiteral("Which sprite does the painting go onto?"),
            {{QStringLiteral("Castle-5-tile-1_large_front_p.bmp"), sprite(qRgb(200, 0, 0))},
             {QStringLiteral("Castle-5-tile-2_large_front_p.bmp"), sprite(qRgb(0, 200, 0))},
             {QStringLiteral("Castle-5-tile-3_large_front_p.bmp"), sprite(qRgb(0, 0, 200))}}};
}

Choice lines()
{
    // Every entry has a null image, so the dialog builds a list instead of buttons.
    return {QStringLiteral("Open Object File"),
            QStringLiteral("\"Paintings.far\" holds 3 objects. Which one does the painting go into?"),
            {{QStringLiteral("Castle5.iff"), {}},
             {QStringLiteral("Fruit.iff"), {}},
             {QStringLiteral("Neon.iff"), {}}}};
}

} // namespace

// The choice among an object's sprites or an archive's objects, made by the
// keyboard alone as by the mouse.
class ChoiceDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void theKeysChooseAPicture_data();
    void theKeysChooseAPicture();
    void aClickChoosesAPicture();
    void theKeysChooseALine_data();
    void theKeysChooseALine();
};

void ChoiceDialogTest::theKeysChooseAPicture_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<std::optional<int>>("chosen");
    QTest::newRow("Return on the first") << QList<int>{Qt::Key_Return} << std::optional<int>(0);
    // Tab moves focus from the first button to the second and Space presses it, giving index 1.
    QTest::newRow("Tab to the second, Space")
        << QList<int>{Qt::Key_Tab, Qt::Key_Space} << std::optional<int>(1);
    QTest::newRow("the right arrow twice, Return")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << std::optional<int>(2);
    // Right then Left returns to the first button, and Enter chooses as Return does.
    QTest::newRow("right, then left, Enter")
        << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Enter} << std::optional<int>(0);
    QTest::newRow("Escape: none") << QList<int>{Qt::Key_Escape} << std::optional<int>();
}

void ChoiceDialogTest::theKeysChooseAPicture()
{
    QFETCH(QList<int>, keys);
    QFETCH(std::optional<int>, chosen);
    ChoiceDialog dialog(nullptr, pictures());
    const QList<QToolButton*> buttons = dialog.findChildren<QToolButton*>();
    QCOMPARE(buttons.size(), 3);
    for (QToolButton* button : buttons) {
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->toolTip().endsWith(QStringLiteral("_large_front_p.bmp")));
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QWidget*>(QStringLiteral("choice1")));
    // Each key goes to whichever widget has focus at that moment, because arrows and Tab move
    // focus between the buttons.
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.chosen(), chosen);
}

void ChoiceDialogTest::aClickChoosesAPicture()
{
    ChoiceDialog dialog(nullptr, pictures());
    dialog.show();
    // Button names count from 1 while chosen() counts from 0, so choice3 gives 2.
    QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("choice3")), Qt::LeftButton);
    QCOMPARE(dialog.chosen(), std::optional<int>(2));
}

void ChoiceDialogTest::theKeysChooseALine_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<std::optional<int>>("chosen");
    QTest::newRow("Return on the first") << QList<int>{Qt::Key_Return} << std::optional<int>(0);
    QTest::newRow("down twice, Return")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << std::optional<int>(2);
    // Moving the selection does not choose: Down then Escape still leaves chosen() empty.
    QTest::newRow("Escape: none") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << std::optional<int>();
}

void ChoiceDialogTest::theKeysChooseALine()
{
    QFETCH(QList<int>, keys);
    QFETCH(std::optional<int>, chosen);
    ChoiceDialog dialog(nullptr, lines());
    QVERIFY(dialog.findChildren<QToolButton*>().isEmpty());
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("choiceList"));
    QCOMPARE(list->count(), 3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), list);
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.chosen(), chosen);
}

EASELCRAFT_TEST_MAIN(ChoiceDialogTest)
#include "ChoiceDialogTest.moc"
