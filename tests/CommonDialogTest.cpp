/*
 * Tests CommonDialog against a file-dialog callback that records each request and returns a chosen
 * answer, so no real dialog appears. The data-driven pair checks how filters made of bar-separated
 * descriptions and patterns become Qt name filters. The other tests check how FileName, a cancel
 * answer and CancelError work together on open and on save. The last one checks that configuring a
 * real QFileDialog leaves Qt's own title and folder untouched.
 */
#include "platform/CommonDialog.h"

#include <QFileDialog>
#include <QTest>

class CommonDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void filtersAreTranslatedForQt_data();
    void filtersAreTranslatedForQt();
    void openAnswersTheChosenNameOrKeepsItsOwnOnCancel();
    void saveProposesTheNameAndRaisesOnCancel();
    void saveWithoutCancelErrorReturnsQuietly();
    void qtDialogAsksNothingAndAddsNoSuffix();
};

void CommonDialogTest::filtersAreTranslatedForQt_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    // One entry: a description and a pattern list separated by semicolons, which Qt wants
    // separated by spaces inside parentheses.
    QTest::newRow("open: one entry, four patterns") << "Image Files |*.bmp;*.gif;*.jpg;*.jpeg"
                                                    << "Image Files (*.bmp *.gif *.jpg *.jpeg)";
    // A description that already shows its patterns in parentheses does not get them a second
    // time, and the trailing bar adds no empty entry.
    QTest::newRow("save: trailing bar, patterns shown once") << "BMP (*.bmp)|*.bmp|"
                                                             << "BMP (*.bmp)";
    // Entries are joined by the double semicolon that QFileDialog uses between filters.
    QTest::newRow("two entries") << "Bitmaps|*.bmp|All|*.*"
                                 << "Bitmaps (*.bmp);;All (*.*)";
    QTest::newRow("empty") << ""
                           << "";
}

void CommonDialogTest::filtersAreTranslatedForQt()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(CommonDialog::qtNameFilter(filter), expected);
}

void CommonDialogTest::openAnswersTheChosenNameOrKeepsItsOwnOnCancel()
{
    std::optional<QString> answer = QStringLiteral("/photos/cat.jpg");
    FileDialogRequest seen;
    CommonDialog dialog(nullptr, [&](const FileDialogRequest& request) {
        seen = request;
        // answer is captured by reference, so resetting it later turns the next call into a
        // cancel.
        return answer;
    });
    dialog.FileName = "";
    dialog.Filter = "Image Files |*.bmp;*.gif;*.jpg;*.jpeg";
    dialog.ShowOpen();
    QCOMPARE(dialog.FileName, QStringLiteral("/photos/cat.jpg"));
    QCOMPARE(seen.mode, FileDialogRequest::Mode::Open);
    QCOMPARE(seen.nameFilter, QStringLiteral("Image Files (*.bmp *.gif *.jpg *.jpeg)"));

    answer.reset();
    dialog.FileName = "";
    dialog.ShowOpen(); // a cancel is no error on the open dialog
    QCOMPARE(dialog.FileName, QString());
}

void CommonDialogTest::saveProposesTheNameAndRaisesOnCancel()
{
    std::optional<QString> answer;
    FileDialogRequest seen;
    CommonDialog dialog(nullptr, [&](const FileDialogRequest& request) {
        seen = request;
        return answer;
    });
    // With CancelError set, an empty answer from the callback is thrown as DialogCancelled instead
    // of returning.
    dialog.CancelError = true;
    dialog.FileName = "Soda_large_ne_p.bmp";
    QVERIFY_THROWS_EXCEPTION(DialogCancelled, dialog.ShowSave());
    QCOMPARE(seen.mode, FileDialogRequest::Mode::Save);
    QCOMPARE(seen.fileName, QStringLiteral("Soda_large_ne_p.bmp"));

    answer = QStringLiteral("/sprites/other name");
    dialog.ShowSave();
    QCOMPARE(dialog.FileName, QStringLiteral("/sprites/other name"));
}

void CommonDialogTest::saveWithoutCancelErrorReturnsQuietly()
{
    // CancelError is not set here, so a cancel leaves FileName as it was and throws nothing.
    CommonDialog dialog(nullptr, [](const FileDialogRequest&) { return std::optional<QString>(); });
    dialog.FileName = "kept.bmp";
    dialog.ShowSave();
    QCOMPARE(dialog.FileName, QStringLiteral("kept.bmp"));
}

void CommonDialogTest::qtDialogAsksNothingAndAddsNoSuffix()
{
    // What Qt shows by itself for a save dialog, before the program sets anything.
    QFileDialog plain;
    // Kept as a reference point, since the default title and starting folder depend on the
    // platform and the working directory.
    plain.setAcceptMode(QFileDialog::AcceptSave);
    const QString title = plain.windowTitle();
    const QString folder = plain.directory().absolutePath();

    QFileDialog dialog;
    CommonDialog::configure(dialog, {FileDialogRequest::Mode::Save, "Neon-Tile-1_large_front_p.bmp",
                                     CommonDialog::qtNameFilter("BMP (*.bmp)|*.bmp|"), nullptr});
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.defaultSuffix(), QString());
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.directory().absolutePath(), folder);
    QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("BMP (*.bmp)")});
}

QTEST_MAIN(CommonDialogTest)
#include "CommonDialogTest.moc"
