/*
 * Checks what happens when a Mondrian editor, whose painting is two tiles each saved to its own
 * file, is closed or the program is exited from the main menu. Each test drives the window through
 * the bench's fake desktop: file-dialog answers, save-question answers and cancellations are
 * queued on it beforehand, and the questions, dialogs and errors it records are compared
 * afterwards. The run helper turns step names from the data tables into clicks and menu actions,
 * so each data row reads as a player's history before the close. The closed helper reports a
 * window gone only when both its QPointer and its registry entry are gone.
 */
#include "tests/support/TestSupport.h"
#include "tests/support/painting/PaintingChecks.h"
#include "tests/ui/EditorBench.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/WidgetSupport.h"

#include "imaging/BoxShrink.h"
#include "imaging/bmp/BmpWriter.h"
#include "painting/TemplateCatalogue.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/windows/MainMenuWindow.h"
#include "ui/windows/PaintingEditorWindow.h"

#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

using TestSupport::action;
using TestSupport::child;
using TestSupport::click;
using TestSupport::readFile;
using TestSupport::turnWheel;

// Registers SaveAnswer with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(SaveAnswer)

namespace {

// Chooser option of the template every test here opens through open(); closed() also looks its
// window up by this template's window name.
constexpr int mondrian = 8; // one photo, two tiles: each saved on its own

// The first line of the question asked on close; the tests check the question starts with it
// followed by a newline, so more text may follow.
const QString question = QStringLiteral("Save the painting before closing?");

// The ways a player closes an editor.
void closeBy(PaintingEditorWindow* window, const QString& way)
{
    // Three named ways go through the window's own buttons or its QWindow handle; any other
    // string, "close()" in the data tables, calls QWidget::close directly.
    if (way == QLatin1String("OK"))
        click(window, QStringLiteral("Command4"));
    else if (way == QLatin1String("Cancel"))
        click(window, QStringLiteral("Command5"));
    else if (way == QLatin1String("close box"))
        window->windowHandle()->close(); // as the window system delivers it
    else
        window->close();
}

} // namespace

// Closing an editor that holds a painting never saved asks first; one with
// nothing to lose closes at once.
class EditorClosingTest : public QObject, private EditorBench
{
    Q_OBJECT

private slots:
    // QTest calls init before and cleanup after each test function and each data row, so every row
    // starts from a fresh bench and leaves no window behind.
    void init();
    void cleanup();

    void theAnswerDecides_data();
    void theAnswerDecides();
    void whatIsAskedAbout_data();
    void whatIsAskedAbout();
    void aSaveThatDoesNotHappenKeepsTheWindow_data();
    void aSaveThatDoesNotHappenKeepsTheWindow();
    void closingWhileAPhotoLoadsWaitsForIt();
    void exitAsksOnceAboutEveryPaintingNeverSaved_data();
    void exitAsksOnceAboutEveryPaintingNeverSaved();

private:
    // Hides the bench's open(int): every test in this class opens the Mondrian editor unless it
    // names another option through EditorBench::open.
    PaintingEditorWindow* open() const { return EditorBench::open(mondrian); }
    QString tile(int number) const
    {
        // Paths inside the temporary folder, e.g. tile(2) is ".../tile-2_large_front_p.bmp", the
        // same file names the save dialogs are checked to propose.
        return m_dir->filePath(QStringLiteral("tile-%1_large_front_p.bmp").arg(number));
    }
    bool closed(QPointer<PaintingEditorWindow> window) const
    {
        // The registry is asked before deferred deletes are run; running them then lets a window
        // scheduled with deleteLater clear the QPointer, and only when both are empty does the
        // window count as closed.
        const QWidget* registered =
            m_registry->find(QLatin1String(TemplateCatalogue::byChooserOption(mondrian)->WindowName));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window && !registered;
    }
    void run(PaintingEditorWindow* window, const QString& step);
};

void EditorClosingTest::init()
{
    startBench();
}

void EditorClosingTest::cleanup()
{
    clearBench();
}

// One step of what a player does before closing.
void EditorClosingTest::run(PaintingEditorWindow* window, const QString& step)
{
    // Queues the bench photo as the answer to the next file dialog, so Command1's dialog returns
    // it without a real dialog.
    if (step == QLatin1String("open photo")) {
        m_desktop.answers.push_back(m_photo);
        click(window, QStringLiteral("Command1"));
    } else if (step == QLatin1String("create")) {
        click(window, QStringLiteral("Command2"));
    } else if (step == QLatin1String("save tile 1") || step == QLatin1String("save tile 2")) {
        // "save tile 2" uses Command7 and tile(2); "save tile 1" uses Command3 and tile(1), each
        // with its path queued first.
        const bool second = step.endsWith(QLatin1Char('2'));
        m_desktop.answers.push_back(tile(second ? 2 : 1));
        click(window, second ? QStringLiteral("Command7") : QStringLiteral("Command3"));
    } else if (step == QLatin1String("clear")) {
        click(window, QStringLiteral("Command6"));
    } else if (step == QLatin1String("crop")) {
        // Switches source 0 to cropping through its menu action rather than a click.
        action(window->sourceMenu(0), "cropAction")->trigger();
    } else if (step == QLatin1String("drag")) {
        QWidget* box = child(window, QStringLiteral("Picture2"));
        // Four wheel steps zoom in so the drag has something to move; the loop then moves from x
        // 22 to 30 in steps of 2, five moves between press and release.
        turnWheel(box, 4); // zoomed in: room to move
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(20, 30));
        for (int x = 22; x <= 30; x += 2)
            QTest::mouseMove(box, QPoint(x, 30));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(30, 30));
    } else if (step == QLatin1String("own sprite for tile 2")) {
        // Builds an exported sprite for tile 2 (destination 1), saves it as BMP in the temporary
        // folder and opens it through destination 1's menu.
        const QImage own = PaintingChecks::exportedSprite(window->record(), 1, qRgb(12, 140, 70));
        const QString file = m_dir->filePath(QStringLiteral("exported.bmp"));
        QVERIFY(own.save(file, "BMP"));
        m_desktop.answers.push_back(file);
        action(window->destinationMenu(1), "openSpriteAction")->trigger();
    } else {
        // An unknown step name fails the test, so a mistyped step in a data table cannot pass
        // silently.
        QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
    }
}

void EditorClosingTest::theAnswerDecides_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<SaveAnswer>("answer");
    // Four ways times three answers make twelve rows.
    for (const char* way : {"OK", "Cancel", "close box", "close()"}) {
        QTest::addRow("%s, then Save", way) << way << SaveAnswer::Save;
        QTest::addRow("%s, then Close Without Saving", way) << way << SaveAnswer::Discard;
        QTest::addRow("%s, then go back", way) << way << SaveAnswer::GoBack;
    }
}

void EditorClosingTest::theAnswerDecides()
{
    QFETCH(QString, way);
    QFETCH(SaveAnswer, answer);
    // QPointer becomes null once the window is deleted, which closed() and the GoBack checks rely
    // on.
    QPointer<PaintingEditorWindow> window = open();
    run(window, QStringLiteral("open photo"));
    run(window, QStringLiteral("create"));
    // Captured right after Create so Save can be checked byte for byte and GoBack can be checked
    // to leave the painting untouched.
    const QImage first = window->session().destination(0).Image();
    const QImage second = window->session().destination(1).Image();
    // Only the dialogs opened by the close are counted from here on.
    const qsizetype dialogsBefore = m_desktop.dialogs.size();

    // One answer for the single question, and one file path for each of the two save dialogs that
    // Save opens.
    m_desktop.saveAnswers = {answer};
    m_desktop.answers = {tile(1), tile(2)};
    closeBy(window, way);
    // Whichever way the window is closed, the question is asked exactly once.
    QCOMPARE(m_desktop.questions.size(), 1);
    QVERIFY2(m_desktop.questions.first().startsWith(question + QLatin1Char('\n')),
             qPrintable(m_desktop.questions.first()));
    QVERIFY(m_desktop.errors.isEmpty());

    switch (answer) {
    case SaveAnswer::Save:
        // Each tile through its own save dialog, under its own proposed name.
        QCOMPARE(m_desktop.dialogs.size(), dialogsBefore + 2);
        QCOMPARE(m_desktop.dialogs[dialogsBefore].fileName, QStringLiteral("tile-1_large_front_p.bmp"));
        QCOMPARE(m_desktop.dialogs[dialogsBefore + 1].fileName, QStringLiteral("tile-2_large_front_p.bmp"));
        // Each file must hold exactly the 24-bit BMP encoding of the image captured after Create.
        QCOMPARE(readFile(tile(1)), encodeBmp24(first));
        QCOMPARE(readFile(tile(2)), encodeBmp24(second));
        QVERIFY(closed(window));
        break;
    case SaveAnswer::Discard:
        // Close Without Saving opens no dialog and writes neither tile.
        QCOMPARE(m_desktop.dialogs.size(), dialogsBefore);
        QVERIFY(!QFile::exists(tile(1)) && !QFile::exists(tile(2)));
        QVERIFY(closed(window));
        break;
    case SaveAnswer::GoBack:
        QCOMPARE(m_desktop.dialogs.size(), dialogsBefore);
        // Going back leaves the window registered, visible and with both tiles as they were.
        QVERIFY(!closed(window));
        QVERIFY(window->isVisible());
        QCOMPARE(window->session().destination(0).Image(), first);
        QCOMPARE(child<PictureBox>(window, QStringLiteral("Picture3"))->Image(), second);
        // Still the one window of its template, and still asking.
        QCOMPARE(open(), window.data());
        // Closed again with Discard, the question count reaching 2 shows it was asked a second
        // time.
        m_desktop.saveAnswers = {SaveAnswer::Discard};
        closeBy(window, way);
        QCOMPARE(m_desktop.questions.size(), 2);
        QVERIFY(closed(window));
        break;
    }
}

void EditorClosingTest::whatIsAskedAbout_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("saved"); // the tiles Save writes; none: nothing is asked
    // Rows with an empty second column expect no question at all; the others list the tile numbers
    // whose save dialogs must open, in order.
    QTest::newRow("a fresh window") << QStringList{} << QStringList{};
    QTest::newRow("a photo opened, no painting made") << QStringList{"open photo"} << QStringList{};
    QTest::newRow("a painting made") << QStringList{"open photo", "create"} << QStringList{"1", "2"};
    QTest::newRow("a painting made from the built-in picture")
        << QStringList{"create"} << QStringList{"1", "2"};
    QTest::newRow("both tiles saved") << QStringList{"create", "save tile 1", "save tile 2"} << QStringList{};
    QTest::newRow("only tile 1 saved") << QStringList{"create", "save tile 1"} << QStringList{"2"};
    // Saving before Create saves the sprites shown then, so the painting made afterwards is still
    // unsaved on both tiles.
    QTest::newRow("saved before the painting was made")
        << QStringList{"save tile 1", "save tile 2", "create"} << QStringList{"1", "2"};
    QTest::newRow("another photo opened after the save")
        << QStringList{"create", "save tile 1", "save tile 2", "open photo"} << QStringList{"1", "2"};
    QTest::newRow("the crop moved after the save")
        << QStringList{"open photo", "crop", "create", "save tile 1", "save tile 2", "drag"}
        << QStringList{"1", "2"};
    // Only tile 2 changed after the save, so only its dialog is expected.
    QTest::newRow("the exported sprite opened for tile 2 after the save")
        << QStringList{"create", "save tile 1", "save tile 2", "own sprite for tile 2"} << QStringList{"2"};
    // Creating again from the same input reproduces what was saved, so nothing is asked.
    QTest::newRow("created again, unchanged, after the save")
        << QStringList{"create", "save tile 1", "save tile 2", "create"} << QStringList{};
    // The window then shows the sprites alone: closing loses no painting.
    QTest::newRow("cleared after the save")
        << QStringList{"create", "save tile 1", "save tile 2", "clear"} << QStringList{};
    // A cleared painting leaves nothing to lose even though it was never saved.
    QTest::newRow("cleared, never saved") << QStringList{"open photo", "create", "clear"} << QStringList{};
    QTest::newRow("the exported sprite opened, no painting made")
        << QStringList{"own sprite for tile 2"} << QStringList{};
}

void EditorClosingTest::whatIsAskedAbout()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, saved);
    QPointer<PaintingEditorWindow> window = open();
    for (const QString& step : steps)
        run(window, step);
    QVERIFY(m_desktop.errors.isEmpty());
    // Removed so that the exists checks below see only files written during the close.
    QFile::remove(tile(1));
    QFile::remove(tile(2));
    const qsizetype dialogsBefore = m_desktop.dialogs.size();

    m_desktop.saveAnswers = {SaveAnswer::Save};
    // One queued save-dialog answer per tile expected, in the order the dialogs should open.
    for (const QString& number : saved)
        m_desktop.answers.push_back(tile(number.toInt()));
    closeBy(window, QStringLiteral("close box"));
    // The question is asked once exactly when some tile is expected to be saved.
    QCOMPARE(m_desktop.questions.size(), saved.isEmpty() ? 0 : 1);
    QStringList written;
    // Collects the tile number of each dialog the close opened, so the comparison checks both
    // which tiles were saved and their order.
    for (qsizetype i = dialogsBefore; i < m_desktop.dialogs.size(); ++i)
        written << m_desktop.dialogs[i].fileName.mid(5, 1); // "tile-N_..."
    QCOMPARE(written, saved);
    for (const QString& number : saved)
        QVERIFY2(QFile::exists(tile(number.toInt())), qPrintable(number));
    QVERIFY(closed(window));
}

void EditorClosingTest::aSaveThatDoesNotHappenKeepsTheWindow_data()
{
    QTest::addColumn<QString>("tile1");
    QTest::addColumn<QString>("tile2");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("errors");
    // An empty name stands for a cancelled dialog: cancelling the first stops before the second (1
    // dialog); cancelling the second shows both; a path into a missing folder fails the write,
    // shows both dialogs and reports one error.
    QTest::newRow("the first save dialog cancelled") << ""
                                                     << "tile-2.bmp" << 1 << 0;
    QTest::newRow("the second save dialog cancelled") << "tile-1.bmp"
                                                      << "" << 2 << 0;
    QTest::newRow("the first save failed") << "no such folder/tile-1.bmp"
                                           << "tile-2.bmp" << 2 << 1;
}

void EditorClosingTest::aSaveThatDoesNotHappenKeepsTheWindow()
{
    QFETCH(QString, tile1);
    QFETCH(QString, tile2);
    QFETCH(int, dialogs);
    QFETCH(int, errors);
    QPointer<PaintingEditorWindow> window = open();
    run(window, QStringLiteral("create"));
    const qsizetype dialogsBefore = m_desktop.dialogs.size();
    // An empty name becomes an empty optional, which the fake desktop returns as a cancelled
    // dialog; any other name becomes a path in the temporary folder.
    const auto answer = [this](const QString& name) {
        return name.isEmpty() ? std::optional<QString>() : m_dir->filePath(name);
    };
    m_desktop.answers = {answer(tile1), answer(tile2)};
    m_desktop.saveAnswers = {SaveAnswer::Save};
    // close() returns false because the save did not complete and the window stays.
    QVERIFY(!window->close());
    QCOMPARE(m_desktop.dialogs.size() - dialogsBefore, dialogs); // none after a cancelled one
    QCOMPARE(m_desktop.errors.size(), errors);
    QVERIFY(!closed(window));
    // The two sprites go into the game together: neither was written.
    for (const QString& name : {tile1, tile2})
        QVERIFY2(name.isEmpty() || !QFile::exists(m_dir->filePath(name)), qPrintable(name));

    // Asked again, both tiles are saved.
    const QStringList unsaved{"1", "2"};
    // Second attempt: the queue is refilled with both tile paths and Save is answered again.
    m_desktop.answers.clear();
    for (const QString& number : unsaved)
        m_desktop.answers.push_back(tile(number.toInt()));
    m_desktop.saveAnswers = {SaveAnswer::Save};
    QVERIFY(window->close());
    // Two questions in all: the failed first close and this one.
    QCOMPARE(m_desktop.questions.size(), 2);
    // The last dialog of the second close is tile 2's, so both tiles went through their dialogs.
    QCOMPARE(m_desktop.dialogs.last().fileName,
             QStringLiteral("tile-%1_large_front_p.bmp").arg(unsaved.last()));
    QVERIFY(closed(window));
}

// The photo is read on a thread of its own and put into the window's session
// when it comes: a window the desktop closes meanwhile must be there to take it,
// and close as asked once it has.
void EditorClosingTest::closingWhileAPhotoLoadsWaitsForIt()
{
    // 24 megapixels of grain, which compresses badly: reading it takes far longer
    // than the moment before the window starts turning its event loop.
    QImage grain(6000, 4000, QImage::Format_RGB32);
    // Each channel is a different modular mix of x and y, giving values that vary from pixel to
    // pixel, which PNG cannot compress well.
    for (int y = 0; y < grain.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grain.scanLine(y));
        for (int x = 0; x < grain.width(); ++x)
            line[x] = qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + 3 * y) % 255);
    }
    const QString photo = m_dir->filePath(QStringLiteral("grain.png"));
    QVERIFY(grain.save(photo, "PNG", 90)); // quick to write
    // Releases the 6000 × 4000 × 4 bytes, about 96 MB, before the window decodes its own copy.
    grain = QImage();
    QPointer<PaintingEditorWindow> window = open();
    // Crop is set before opening so the decoded size is checked against the crop's wanted size.
    window->setFit(0, PaintingSession::Fit::Crop);
    // Asked for before the photo is opened, the close can only be seen by the
    // event loop the window turns while the photo loads.
    QTimer::singleShot(0, window, [window] { window->windowHandle()->close(); });
    // Opening blocks this test until the photo is read, turning an event loop meanwhile, which is
    // where the queued close is delivered.
    window->openImageFile(0, photo);
    QVERIFY2(window, "the window was deleted while its photo loaded");
    QCOMPARE(window->session().fileName(0), photo);
    // Decoded for the box: shrunk by whole blocks as far as still covers it.
    const int factor = coverFactor(QSize(6000, 4000), window->session().wantedSize(0));
    QCOMPARE(window->session().croppedPictureSize(0),
             QSize((6000 + factor - 1) / factor, (4000 + factor - 1) / factor));
    QVERIFY(m_desktop.errors.isEmpty());
    // Nothing was painted, so nothing is lost: once the opening has returned to
    // the event loop, the window closes as asked.
    QCoreApplication::processEvents();
    // Runs the deferred delete the delayed close scheduled, so closed() can see the QPointer
    // cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(closed(window), "the close asked for while the photo loaded was lost");
}

void EditorClosingTest::exitAsksOnceAboutEveryPaintingNeverSaved_data()
{
    QTest::addColumn<QStringList>("steps"); // in the Mondrian editor
    QTest::addColumn<bool>("stillLifeToo"); // a Still Life Fruit painting created and never saved
    QTest::addColumn<SaveAnswer>("answer");
    // What the save dialogs return, in turn (Still Life Fruit's first, its
    // window's name coming first); an empty one cancels.
    QTest::addColumn<QStringList>("fileNames");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("question"); // empty: none is asked
    QTest::addColumn<bool>("ends");
    // One painting is named in the question; two are counted, and their names are checked to
    // follow on later lines.
    const QString one = QStringLiteral("Save the painting \"Mondrian\" before the program ends?");
    const QString two = QStringLiteral("Save the 2 paintings before the program ends?");
    const QStringList tiles{"tile-1_large_front_p.bmp", "tile-2_large_front_p.bmp"};
    const QString fruit = QStringLiteral("fruit_large_front_p.bmp");
    const QStringList none;
    // A GoBack answer in rows that expect no question is never used; it only fills the column.
    QTest::newRow("nothing painted: it ends at once")
        << QStringList{"open photo"} << false << SaveAnswer::GoBack << none << none << QString() << true;
    QTest::newRow("a painting saved as it stands: it ends at once")
        << QStringList{"open photo", "create", "save tile 1", "save tile 2"} << false << SaveAnswer::GoBack
        << none << tiles << QString() << true;
    QTest::newRow("a cleared painting: it ends at once")
        << QStringList{"create", "clear"} << false << SaveAnswer::GoBack << none << none << QString() << true;
    QTest::newRow("never saved, then Exit Without Saving")
        << QStringList{"open photo", "create"} << false << SaveAnswer::Discard << none << none << one << true;
    QTest::newRow("never saved, then go back")
        << QStringList{"open photo", "create"} << false << SaveAnswer::GoBack << none << none << one << false;
    QTest::newRow("never saved, then Save: both sprites")
        << QStringList{"open photo", "create"} << false << SaveAnswer::Save << tiles << tiles << one << true;
    QTest::newRow("saved, then cropped: asked again")
        << QStringList{"open photo", "create", "save tile 1", "save tile 2", "crop"} << false
        << SaveAnswer::Save << tiles << tiles << one << true;
    QTest::newRow("two paintings, then Save: each in turn")
        << QStringList{"create"} << true << SaveAnswer::Save << (QStringList{fruit} + tiles)
        << (QStringList{fruit} + tiles) << two << true;
    // Still Life Fruit's dialog comes first and is saved; Mondrian's first is cancelled, so only
    // the fruit file exists and the program does not end.
    QTest::newRow("two paintings, then Save, and the second's dialog cancelled")
        << QStringList{"create"} << true << SaveAnswer::Save << QStringList{fruit, QString()}
        << QStringList{fruit} << two << false;
    QTest::newRow("two paintings, then go back")
        << QStringList{"create"} << true << SaveAnswer::GoBack << none << none << two << false;
}

void EditorClosingTest::exitAsksOnceAboutEveryPaintingNeverSaved()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, stillLifeToo);
    QFETCH(SaveAnswer, answer);
    QFETCH(QStringList, fileNames);
    QFETCH(QStringList, written);
    QFETCH(QString, question);
    QFETCH(bool, ends);
    QPointer<PaintingEditorWindow> mondrianWindow = open();
    for (const QString& step : steps)
        run(mondrianWindow, step);
    QPointer<PaintingEditorWindow> stillLife;
    if (stillLifeToo) {
        // Option 1 is Still Life Fruit; Command2 creates its painting, which is never saved.
        stillLife = EditorBench::open(1);
        click(stillLife, QStringLiteral("Command2"));
    }
    // Questions and dialogs from the steps above are excluded from the checks below.
    const qsizetype questionsBefore = m_desktop.questions.size();
    const qsizetype dialogsBefore = m_desktop.dialogs.size();
    m_desktop.answers.clear();
    // Empty names queue an empty optional, which cancels that dialog.
    for (const QString& name : fileNames)
        m_desktop.answers.push_back(name.isEmpty() ? std::nullopt
                                                   : std::optional<QString>(m_dir->filePath(name)));
    m_desktop.saveAnswers = {answer};

    // Pressed as a player presses it, on the main menu.
    QWidget* menu = MainMenuWindow::show(*m_registry);
    // Exit on the main menu; the deferred deletes are run next so the window QPointers show which
    // windows were destroyed.
    click(menu, QStringLiteral("Command3"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QStringList asked = m_desktop.questions.mid(questionsBefore);
    if (question.isEmpty()) {
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(asked.size(), 1);
        // Only the first line of the question is compared whole; the painting names are checked
        // anywhere in it.
        QCOMPARE(asked.first().section(QLatin1Char('\n'), 0, 0), question);
        QVERIFY2(asked.first().contains(QStringLiteral("\"Mondrian\"")), qPrintable(asked.first()));
        QCOMPARE(asked.first().contains(QStringLiteral("\"Still Life Fruit\"")), stillLifeToo);
        // The discard button offered last reads as ending the program, not closing a window.
        QCOMPARE(m_desktop.discardTexts.last(), QStringLiteral("Exit &Without Saving"));
    }
    // Each sprite asked for is in its file, and only those; each dialog says
    // whose sprite it asks for.
    QCOMPARE(m_desktop.dialogs.size() - dialogsBefore, fileNames.size());
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const QString& name = fileNames[i];
        // The one cancelled is Mondrian's first.
        const QString whose = name.startsWith(QLatin1String("fruit")) ? QStringLiteral("\"Still Life Fruit\"")
                              : name.startsWith(QLatin1String("tile-2"))
                                  ? QStringLiteral("\"Mondrian\", tile 2")
                                  : QStringLiteral("\"Mondrian\", tile 1");
        QCOMPARE(m_desktop.dialogs[dialogsBefore + i].title, QStringLiteral("Save Painting ") + whose);
    }
    // Sorted because entryList lists by name; the bench photo is a JPEG and is not matched by
    // "*.bmp".
    written.sort();
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name), written);
    // Counts calls to the callback the bench gave the registry, which only the registry makes.
    QCOMPARE(m_programEnds, ends ? 1 : 0);
    // Ended, every window is gone; gone back, every window stays as it was.
    QCOMPARE(bool(mondrianWindow), !ends);
    if (stillLifeToo)
        QCOMPARE(bool(stillLife), !ends);
    if (!ends)
        QVERIFY(mondrianWindow->session().painted());
}

EASELCRAFT_TEST_MAIN(EditorClosingTest)
#include "EditorClosingTest.moc"
