/*
 * Drives an ErrorMessage box holding an address entirely from the keyboard, checking that Ctrl+C
 * copies the whole text, that Tab reaches the text so part of it can be selected and copied, and
 * that Return still closes the box. Each test waits for the box to be active first, because the
 * keys go to whichever widget has focus.
 */
#include "ui/toolkit/ErrorMessage.h"
#include "tests/ui/ProgramTestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The address stands alone on the last line, after a blank one, so Ctrl+End then Shift+Home
// selects exactly it.
const QString message = QStringLiteral("No web browser could be opened for this address. You can copy it "
                                       "from here:\n\nhttp://transmogrifier.example");

} // namespace

class ErrorMessageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ctrlCCopiesTheWholeMessage();
    void tabReachesTheTextForTheKeyboardToSelect();
    void returnStillClosesIt();
};

void ErrorMessageTest::init()
{
    // Emptying the clipboard before each test keeps a comparison from passing on text copied by an
    // earlier one.
    QGuiApplication::clipboard()->clear();
}

void ErrorMessageTest::ctrlCCopiesTheWholeMessage()
{
    ErrorMessage box(nullptr, message);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // Focus starts on Ok, so Ctrl+C reaches the box through its button, not through the text.
    QCOMPARE(QApplication::focusWidget(), box.button(QMessageBox::Ok));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), message);
}

void ErrorMessageTest::tabReachesTheTextForTheKeyboardToSelect()
{
    ErrorMessage box(nullptr, message);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The cast yields null when Tab lands on anything but a QLabel, which QVERIFY2 reports before
    // text is used.
    auto* text = qobject_cast<QLabel*>(QApplication::focusWidget());
    QVERIFY2(text, "Tab did not reach the message's text");
    QCOMPARE(text->text(), message);

    // The address alone: to the end of the text, then back over its last line.
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(text->selectedText(), QStringLiteral("http://transmogrifier.example"));
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://transmogrifier.example"));
}

void ErrorMessageTest::returnStillClosesIt()
{
    ErrorMessage box(nullptr, message);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!box.isVisible());
    // Comparing with Ok shows Return chose that button, not merely that the box hid.
    QCOMPARE(box.clickedButton(), box.button(QMessageBox::Ok));
}

EASELCRAFT_TEST_MAIN(ErrorMessageTest)
#include "ErrorMessageTest.moc"
