/*
 * Drives the save question once for each way of answering it, and checks that SaveQuestion::ask
 * returns the matching SaveAnswer. ask blocks in a modal loop, so a zero-delay timer queued before
 * the call runs inside that loop. The timer finds the box as the active modal widget, records its
 * texts, then presses a button or key. If nothing answered, it closes the box with -1. After ask
 * returns, the recorded title and texts are compared with what was passed in.
 */
#include "ui/toolkit/SaveQuestion.h"
#include "tests/ui/ProgramTestMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Lets SaveAnswer travel through QTest data columns and QFETCH, which carry values as QVariant.
Q_DECLARE_METATYPE(SaveAnswer)

// The question before a painting that was never saved is thrown away, as the
// player meets it.
class SaveQuestionTest : public QObject
{
    Q_OBJECT

private slots:
    void eachAnswerIsTheOneGiven_data();
    void eachAnswerIsTheOneGiven();
};

void SaveQuestionTest::eachAnswerIsTheOneGiven_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<SaveAnswer>("answer");
    QTest::newRow("Save") << "Save" << SaveAnswer::Save;
    QTest::newRow("Close Without Saving") << "Close Without Saving" << SaveAnswer::Discard;
    QTest::newRow("Cancel goes back") << "Cancel" << SaveAnswer::GoBack;
    // Return and Escape are expected to give the same answers as Save and Cancel, so those buttons
    // must act as the box's default and escape buttons.
    QTest::newRow("Return saves") << "Return" << SaveAnswer::Save;
    QTest::newRow("Escape goes back") << "Escape" << SaveAnswer::GoBack;
    // The letter W, underlined, as a keyboard user reads it.
    QTest::newRow("Alt+W closes without saving") << "Alt+W" << SaveAnswer::Discard;
}

void SaveQuestionTest::eachAnswerIsTheOneGiven()
{
    QFETCH(QString, press);
    QFETCH(SaveAnswer, answer);
    QStringList seen;
    // Queued before ask() starts its modal loop, this runs once that loop processes events; press,
    // seen and answer are captured by reference and stay alive because ask() returns only after
    // this has run.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<SaveQuestion*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowActive(box)); // for its keys
        seen << box->windowTitle() << box->text() << box->informativeText();
        for (QAbstractButton* button : box->buttons())
            seen << button->text();
        if (press == QLatin1String("Return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (press == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (press == QLatin1String("Alt+W"))
            QTest::keyClick(box, Qt::Key_W, Qt::AltModifier);
        else
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove(QLatin1Char('&')) == press)
                    button->click();
        // A button's letter presses it as a click does, a moment later.
        if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 1000)) {
            // QFAIL returns only from this lambda, so the box is closed first to let ask() come
            // back rather than leave the test waiting.
            box->done(-1);
            QFAIL(qPrintable(press + QStringLiteral(" answered nothing")));
        }
    });
    // The third text becomes a button caption; its & marks W as the letter the Alt+W row presses.
    QCOMPARE(SaveQuestion::ask(nullptr, {QStringLiteral("Save the painting before closing?"),
                                         QStringLiteral("It was never saved."),
                                         QStringLiteral("Close &Without Saving")}),
             answer);
    // Only the first three recorded texts have a fixed order; the button captions follow in
    // whatever order buttons() lists them, so they are checked by containment.
    QCOMPARE(seen.mid(0, 3),
             QStringList({"Easelcraft", "Save the painting before closing?", "It was never saved."}));
    // The caption is recorded before any & is removed, so this shows the button was given the text
    // exactly as passed.
    QVERIFY2(seen.contains(QStringLiteral("Close &Without Saving")), qPrintable(seen.join(", ")));
}

EASELCRAFT_TEST_MAIN(SaveQuestionTest)
#include "SaveQuestionTest.moc"
