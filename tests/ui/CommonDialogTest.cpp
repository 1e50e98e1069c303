/*
 * Tests CommonDialog, whose FileName, Filter, CancelError and DialogTitle fields become a
 * FileDialogRequest passed to a prompt function given at construction; the tests pass lambdas that
 * record the request and return a chosen answer. The static parts are tested separately:
 * qtNameFilter converts bar-separated filters, configure prepares a QFileDialog, and qtPrompt or
 * DesktopServices::real() show a real dialog. Tests of real dialogs act through a zero-delay
 * timer, which fires inside the modal dialog's own event loop, then reject it.
 * NameOnlyIconProvider is checked to report types and icons from file names alone.
 */
#include "ui/toolkit/CommonDialog.h"
#include "tests/ui/ProgramTestMain.h"

#include "imaging/PictureLoader.h"
#include "ui/toolkit/DesktopServices.h"
#include "ui/toolkit/NameOnlyIconProvider.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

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
    void theTitleSaysWhatTheFileIsFor();
    void qtDialogShowsEveryColumnAndRemembersItsSize();
    void theSizeIsKeptForTheNextRun();
    void aLongListOfPatternsIsLeftOutOfTheTypeBox_data();
    void aLongListOfPatternsIsLeftOutOfTheTypeBox();
    void iconsAreChosenByNameAlone_data();
    void iconsAreChosenByNameAlone();
    void aFileThatNeverAnswersIsNotRead();
};

// Bar-separated "description|patterns" pairs become Qt filters. Semicolons in patterns become
// spaces inside parentheses, pairs are joined by ";;", and a trailing bar adds nothing. When the
// description already shows its patterns, as in "BMP (*.bmp)", they are not appended a second
// time.
void CommonDialogTest::filtersAreTranslatedForQt_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("open: one entry, four patterns") << "Image Files |*.bmp;*.gif;*.jpg;*.jpeg"
                                                    << "Image Files (*.bmp *.gif *.jpg *.jpeg)";
    QTest::newRow("save: trailing bar, patterns shown once") << "BMP (*.bmp)|*.bmp|"
                                                             << "BMP (*.bmp)";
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
    // The prompt records the request it received and returns whatever answer holds at that moment,
    // so one dialog object can be tested with an answer and then with a cancel.
    CommonDialog dialog(nullptr, [&](const FileDialogRequest& request) {
        seen = request;
        return answer;
    });
    dialog.FileName = "";
    dialog.Filter = "Image Files |*.bmp;*.gif;*.jpg;*.jpeg";
    dialog.ShowOpen();
    QCOMPARE(dialog.FileName, QStringLiteral("/photos/cat.jpg"));
    QCOMPARE(seen.mode, FileDialogRequest::Mode::Open);
    QCOMPARE(seen.nameFilter, QStringLiteral("Image Files (*.bmp *.gif *.jpg *.jpeg)"));

    // An empty answer stands for the user cancelling; FileName keeps the value it had before the
    // call.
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
    // With CancelError set, an empty answer makes ShowSave throw DialogCancelled; the request
    // still carries the proposed FileName.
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
    // With CancelError left as constructed, a cancelled save neither throws nor changes FileName.
    CommonDialog dialog(nullptr, [](const FileDialogRequest&) { return std::optional<QString>(); });
    dialog.FileName = "kept.bmp";
    dialog.ShowSave();
    QCOMPARE(dialog.FileName, QStringLiteral("kept.bmp"));
}

void CommonDialogTest::qtDialogAsksNothingAndAddsNoSuffix()
{
    // What Qt shows by itself for a save dialog, before the program sets anything.
    QFileDialog plain;
    // The plain dialog gives the title and folder Qt uses by itself, so the test can check that
    // configure changes neither when the request leaves them empty.
    plain.setAcceptMode(QFileDialog::AcceptSave);
    const QString title = plain.windowTitle();
    const QString folder = plain.directory().absolutePath();

    QFileDialog dialog;
    CommonDialog::configure(dialog,
                            {FileDialogRequest::Mode::Save, "Neon-Tile-1_large_front_p.bmp", QString(),
                             CommonDialog::qtNameFilter("BMP (*.bmp)|*.bmp|"), nullptr},
                            nullptr);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    // Save mode is set with no overwrite question and no default suffix, and the single translated
    // filter becomes the only name filter.
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.defaultSuffix(), QString());
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.directory().absolutePath(), folder);
    QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("BMP (*.bmp)")});
}

// Asked one after another while the program ends, each dialog says in its
// title which painting it saves.
void CommonDialogTest::theTitleSaysWhatTheFileIsFor()
{
    FileDialogRequest seen;
    // The title given to ShowSave is copied into the request, and configure then puts that same
    // text on the window.
    CommonDialog dialog(nullptr, [&](const FileDialogRequest& request) {
        seen = request;
        return std::optional<QString>();
    });
    dialog.DialogTitle = QStringLiteral("Save Painting \"Mondrian\", tile 2");
    dialog.ShowSave();
    QCOMPARE(seen.title, dialog.DialogTitle);

    QFileDialog shown;
    CommonDialog::configure(shown, seen, nullptr);
    QCOMPARE(shown.windowTitle(), QStringLiteral("Save Painting \"Mondrian\", tile 2"));
}

void CommonDialogTest::qtDialogShowsEveryColumnAndRemembersItsSize()
{
    const FileDialogPrompt prompt = CommonDialog::qtPrompt();
    const FileDialogRequest request{FileDialogRequest::Mode::Open, QString(), QString(),
                                    "Image Files (*.bmp)", nullptr};
    QList<QSize> shown;
    QList<QFileDialog::ViewMode> views;
    const auto answerWith = [&](std::optional<QSize> resizeTo) {
        // The timer fires once prompt's modal dialog runs its loop. It records the dialog's size
        // and view mode and checks that every column after the first sizes to its contents. It
        // optionally resizes the dialog, then rejects it, so prompt returns no file name.
        QTimer::singleShot(0, [&, resizeTo] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown << dialog->size();
            views << dialog->viewMode();
            // Every column shows whole: the dates are not cut short.
            if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
                for (int column = 1; column < list->header()->count(); ++column)
                    QCOMPARE(list->header()->sectionResizeMode(column), QHeaderView::ResizeToContents);
            if (resizeTo)
                dialog->resize(*resizeTo);
            dialog->reject();
        });
        QCOMPARE(prompt(request), std::optional<QString>());
    };
    answerWith(QSize(1000, 650)); // the user makes it larger
    answerWith(std::nullopt);
    // The first showing uses the detail view at least 800 by 500; the second shows the 1000 by 650
    // the first was resized to, so the size is kept between prompts.
    QCOMPARE(views.first(), QFileDialog::Detail);
    QVERIFY2(shown.first().width() >= 800 && shown.first().height() >= 500,
             qPrintable(QStringLiteral("%1 by %2").arg(shown.first().width()).arg(shown.first().height())));
    QCOMPARE(shown.last(), QSize(1000, 650));
}

void CommonDialogTest::theSizeIsKeptForTheNextRun()
{
    // The program's own settings file, in a folder of the test's own.
    QTemporaryDir config;
    // Redirects the program's INI-format user settings into the temporary folder, so the size
    // stored by one run is read by the next without touching the user's real file.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
#ifdef Q_OS_WIN
    // On Windows they are in the registry, which no path redirects: the size
    // kept there is taken out for the test and put back after it.
    QSettings registry(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Easelcraft"),
                       QStringLiteral("Easelcraft"));
    const QString sizeKey = QStringLiteral("dialogs/fileDialogSize");
    const QVariant kept = registry.value(sizeKey);
    registry.remove(sizeKey);
    registry.sync();
    const auto putBack = qScopeGuard([&] {
        if (kept.isValid())
            registry.setValue(sizeKey, kept);
        else
            registry.remove(sizeKey);
        registry.sync();
    });
#endif
    const FileDialogRequest request{FileDialogRequest::Mode::Save,
                                    QStringLiteral("Flowers_large_front_p.bmp"), QString(), "BMP (*.bmp)",
                                    nullptr};
    // A run of the program: its desktop, one dialog shown, and the run ends.
    const auto run = [&request](std::optional<QSize> resizeTo) {
        QSize shown;
        QTimer::singleShot(0, [&shown, resizeTo] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown = dialog->size();
            if (resizeTo)
                dialog->resize(*resizeTo);
            dialog->reject();
        });
        const DesktopServices desktop = DesktopServices::real();
        desktop.promptForFile(request);
        return shown;
    };
    // The sequence: the first run opens at defaultSize and leaves 1000 by 650, the next opens at
    // 1000 by 650, the third opens there too and leaves 900 by 560, and the fourth opens at 900 by
    // 560.
    QCOMPARE(run(QSize(1000, 650)), CommonDialog::defaultSize); // the user makes it larger
    QCOMPARE(run(std::nullopt), QSize(1000, 650));
    QCOMPARE(run(QSize(900, 560)), QSize(1000, 650));
    QCOMPARE(run(std::nullopt), QSize(900, 560));
}

void CommonDialogTest::aLongListOfPatternsIsLeftOutOfTheTypeBox_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shown");
    // A filter built from every pattern pictureFilePatterns gives shows only its description in
    // the type box, while a filter with one or four patterns keeps them on show.
    QTest::newRow("every picture format, thirty patterns")
        << CommonDialog::qtNameFilter(QStringLiteral("Image Files |") + pictureFilePatterns().join(';'))
        << "Image Files";
    QTest::newRow("the sprites' one pattern stays")
        << CommonDialog::qtNameFilter("BMP (*.bmp)|*.bmp|") << "BMP (*.bmp)";
    QTest::newRow("four patterns stay") << "Pictures (*.bmp *.gif *.jpg *.png)"
                                        << "Pictures (*.bmp *.gif *.jpg *.png)";
}

void CommonDialogTest::aLongListOfPatternsIsLeftOutOfTheTypeBox()
{
    QFETCH(QString, filter);
    QFETCH(QString, shown);
    QFileDialog dialog;
    CommonDialog::configure(dialog, {FileDialogRequest::Mode::Open, QString(), QString(), filter, nullptr},
                            nullptr);
    // configure puts the filter into the dialog's own type box, found by object name; its current
    // text is what the user reads.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->currentText(), shown);
    // The patterns still choose the files shown.
    QCOMPARE(dialog.nameFilters(), QStringList{filter});
}

void CommonDialogTest::iconsAreChosenByNameAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type");
    // The content would tell another type: only the name counts.
    QTest::newRow("a JPEG by name") << "holiday.jpg" << QByteArray("GIF89a") << "JPEG image";
    // The extension is matched regardless of case: ".BMP" still gives the BMP type although the
    // content is JPEG bytes.
    QTest::newRow("a BMP by name") << "Flowers_large_front_p.BMP" << QByteArray("\xFF\xD8\xFF")
                                   << "Windows BMP image";
    QTest::newRow("no extension") << "holiday" << QByteArray("\x89PNG\r\n\x1A\n") << "File";
}

void CommonDialogTest::iconsAreChosenByNameAlone()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);
    QTemporaryDir dir;
    // The file is written with the row's content so that a provider reading the content would
    // report a different type than the expected one.
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const NameOnlyIconProvider icons;
    QCOMPARE(icons.type(QFileInfo(file.fileName())), type);
    QCOMPARE(icons.type(QFileInfo(dir.path())), QStringLiteral("Folder"));
    // Every entry shows an icon, a folder another than a file's, whatever icons
    // the desktop's theme has (here none at all).
    const QImage fileIcon = icons.icon(QFileInfo(file.fileName())).pixmap(16).toImage();
    const QImage folderIcon = icons.icon(QFileInfo(dir.path())).pixmap(16).toImage();
    QVERIFY2(!fileIcon.isNull() && !folderIcon.isNull(), "an entry shows no icon");
    QVERIFY(fileIcon != folderIcon);
}

void CommonDialogTest::aFileThatNeverAnswersIsNotRead()
{
    // /proc/kmsg is a plain file whose read waits for the next kernel message; a
    // provider that reads it to tell its type never returns.
    const QFileInfo kmsg(QStringLiteral("/proc/kmsg"));
    // The test is skipped where the file is absent or unreadable, since then nothing could block.
    if (!kmsg.exists() || !kmsg.isReadable())
        QSKIP("no readable /proc/kmsg here (it is readable only by the superuser)");
    const NameOnlyIconProvider icons;
    icons.icon(kmsg); // returns at once: the file is never opened
    QCOMPARE(icons.type(kmsg), QStringLiteral("File"));
}

EASELCRAFT_TEST_MAIN(CommonDialogTest)
#include "CommonDialogTest.moc"
