/*
 * Drives the painting editor windows through the EditorBench fixture, one Qt Test slot per
 * behaviour, and checks what a player would see: each control's geometry, the session's images,
 * the files written, the dialogs asked for and the errors reported. Every slot opens an editor
 * with open(option), where option is a template's chooser option. It then scripts the fake desktop
 * in m_desktop by filling answers, goOnAnswers or saveAnswers before the click that will consume
 * them, and afterwards reads back the dialogs, errors, confirmations and questions that desktop
 * recorded. init and cleanup start and clear the bench around every slot and every data row, so no
 * state passes from one row to the next. The helpers and WindowPlan rows at the top describe the
 * window layouts that windowIsBuiltFromItsRecord checks.
 */
#include "tests/support/ColourFixtures.h"
#include "tests/support/HeifFixtures.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestSupport.h"
#include "tests/support/painting/PaintingChecks.h"
#include "tests/ui/EditorBench.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/TextFit.h"
#include "tests/ui/WidgetSupport.h"

#include "imaging/PictureFiles.h"
#include "imaging/bmp/BmpWriter.h"
#include "painting/SkewRenderer.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/toolkit/WindowStyle.h"
#include "ui/windows/EditorBox.h"
#include "ui/windows/PaintingEditorWindow.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace PaintingChecks;
using TestSupport::action;
using TestSupport::child;
using TestSupport::click;
using TestSupport::readFile;
using TestSupport::turnWheel;
using TestSupport::writeFile;

namespace {

// Each editor's client area, and for the two-part layout the left of the source
// box (L) and the top of the buttons beneath it (T), as the windows were drawn.
struct WindowPlan
{
    // Matched by exact Latin-1 text against a record's ChooserCaption in planOf, so a spelling
    // difference silently selects the fallback plan.
    const char* caption;
    // Expected window size, compared with both size() and maximumSize().
    QSize client;
    // Only the TwoPart layout reads L and T; rows that give just a caption and size leave both at
    // 0.
    int L = 0;
    int T = 0;
};

// Rows with no L and T are single-frame or three-frame editors. A template missing from this table
// still gets a plan from planOf's fallback.
const WindowPlan windowPlans[] = {
    {"Still Life Fruit", {489, 450}},
    {"Cafe - Poster", {489, 450}},
    {"Retro 3", {489, 450}},
    {"Navajo Rug", {490, 449}},
    {"Mondrian", {489, 512}, 40, 104},
    {"Vegas2", {489, 513}, 56, 136},
    {"M Abstract", {489, 513}, 56, 72},
    {"Castle 5", {489, 513}, 32, 224},
    {"Pet Store - Large", {489, 513}, 24, 120},
    {"Admiral", {490, 513}, 56, 104},
    {"Soda", {490, 513}, 56, 128},
    {"Retro 2", {489, 514}, 32, 224},
    {"Black Light", {490, 513}, 48, 104},
    {"Neon", {489, 513}, 32, 152},
};

// Linear search by caption. When no row matches, the fallback is a 489 by 449 client with L = T =
// 0. A TwoPart template missing from the table would therefore be expected to put its source box
// at x 0 and its buttons at y 0 and 32.
WindowPlan planOf(const PaintingTemplate& record)
{
    for (const WindowPlan& plan : windowPlans)
        if (QLatin1String(plan.caption) == QLatin1String(record.ChooserCaption))
            return plan;
    // The returned caption points into the record, so the plan is only valid while that record is.
    return {record.ChooserCaption, {489, 449}};
}

// One data row per catalogue record, named by its chooser caption and carrying its chooser option.
// The row order follows TemplateCatalogue::all().
void allTemplateRows()
{
    QTest::addColumn<int>("option");
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        QTest::newRow(record.ChooserCaption) << record.ChooserOption;
}

} // namespace

// Private inheritance from EditorBench gives every slot open(), m_desktop, m_dir, m_photo and
// m_registry. Slots ending in _data only declare columns and rows for the slot of the same name.
class PaintingEditorTest : public QObject, private EditorBench
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every slot and before every data row, so each one starts with a
    // fresh bench.
    void init();
    // Qt Test calls this after every slot and row, including ones whose checks failed.
    void cleanup();

    // Runs the layout checks once for each template in the catalogue.
    void windowIsBuiltFromItsRecord_data() { allTemplateRows(); }
    void windowIsBuiltFromItsRecord();
    void eachButtonReachesTheSession();
    void flowersOpenButtonsFillTheirOwnBoxes();
    void saveAlwaysProposesTheDefaultName();
    void saveWritesUnderExactlyTheNameGiven_data();
    void saveWritesUnderExactlyTheNameGiven();
    void failedSaveIsReportedAndKeepsTheOldFile();
    void cancelledDialogsChangeNothingAndSayNothing();
    void unreadableImageIsReportedAndTheBoxKept();
    void aHeicShowsItsThumbnailWhileThePhotoIsDecoded();
    void aFitChangeKeepsThePhotoAsOpened();
    void okAndCancelBothCloseWithoutSaving_data();
    void okAndCancelBothCloseWithoutSaving();
    void eachTemplateHasOneWindow();
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void returnAndEnterPressTheFocusedButton();
    void sameNamedControlsAreToldApartByTheirBox();
    void theSourceMenuReachesTheSession();
    void theMouseAndKeysMoveTheCrop();
    void theKeysMoveThePictureAsTheMouseDoes_data();
    void theKeysMoveThePictureAsTheMouseDoes();
    void aDragFollowsTheMouseAllTheWay();
    void theWheelZoomsAboutThePointer_data();
    void theWheelZoomsAboutThePointer();
    void thePaintingsTipTellsOfEveryZoom_data();
    void thePaintingsTipTellsOfEveryZoom();
    void aWrongSpriteIsReportedAndTheBoxKept();
    void clearAfterOpenSpriteRestoresThatSprite();
    void aSpriteOfAnotherObjectIsAskedAbout_data();
    void aSpriteOfAnotherObjectIsAskedAbout();
    void dropsLandInTheirOwnBox();
    void dropsAreTakenAsCopies_data();
    void dropsAreTakenAsCopies();
    void aPhotoDroppedOnThePaintingSaysWhereItGoes_data();
    void aPhotoDroppedOnThePaintingSaysWhereItGoes();
    void pasteGoesWhereItBelongs();
    void aCopiedPictureFileIsReadAsAnOpenedOne();
    void dialogsStartInTheFolderUsedLast();
    void openSpriteStartsWhereThePaintingsSpritesAre();
    void theMenuKeyOpensABoxMenu();
    void menuItemsHaveLettersOfTheirOwn();
};

void PaintingEditorTest::init()
{
    startBench();
}

void PaintingEditorTest::cleanup()
{
    clearBench();
}

// Rebuilds the whole expected layout from the record's Layout kind and its WindowPlan, then
// compares every named control's geometry and parent. It also checks the title, the fixed size,
// that no text overflows, the starting pictures and the window icon.
void PaintingEditorTest::windowIsBuiltFromItsRecord()
{
    QFETCH(int, option);
    // The pointer is dereferenced unchecked. The option always comes from a catalogue row, so a
    // record exists for it.
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    PaintingEditorWindow* window = open(option);
    const QString caption = QLatin1String(record.ChooserCaption);

    const WindowPlan plan = planOf(record);
    QCOMPARE(window->objectName(), QLatin1String(record.WindowName));
    QCOMPARE(window->windowTitle(), QStringLiteral("Easelcraft"));
    // Size and maximum size must both equal the plan, so the window cannot be enlarged past the
    // drawn client area.
    QCOMPARE(window->size(), plan.client);
    QCOMPARE(window->maximumSize(), plan.client);
    QCOMPARE(child<QLabel>(window, "Label1")->text(),
             QStringLiteral("This Painting is known as: ") + QLatin1String(record.ObjectName));
    // The same rectangle is expected for every layout.
    QCOMPARE(child(window, "Label1")->geometry(), QRect(8, 8, 473, 17));

    // Position and outer size of every control, by layout; picture boxes are their
    // client area plus a 2-pixel border each way.
    QMap<QString, QRect> expected;
    // Each control's expected parent objectName. This catches a control placed in the wrong frame
    // even when its geometry matches.
    QMap<QString, QString> parents;
    // Storing a name a second time overwrites its earlier rectangle and parent.
    const auto put = [&](const char* name, const char* parent, QRect rect) {
        expected[name] = rect;
        parents[name] = parent;
    };
    // Only the first source box's size shapes Picture2. For example, a 55 by 59 box gives Picture2
    // an outer size of 59 by 63, with the 2-pixel border added on each side.
    const SourceBox& source = record.SourceBoxes.front();
    switch (record.Layout) {
    // These two layouts share the right-hand frame with the painting and its four buttons; they
    // differ only in Frame2's contents.
    case LayoutKind::SingleFrame:
    case LayoutKind::ThreeFrame:
        put("Frame2", record.WindowName, {8, 32, 201, 409});
        put("Frame3", record.WindowName, {216, 32, 265, 409});
        put("Picture1", "Frame3", {8, 16, 140, 388});
        put("Command3", "Frame3", {152, 16, 105, 25});
        put("Command6", "Frame3", {152, 48, 105, 25});
        put("Command4", "Frame3", {152, 344, 105, 25});
        put("Command5", "Frame3", {152, 376, 105, 25});
        if (record.Layout == LayoutKind::SingleFrame) {
            put("Picture2", "Frame2", {8, 16, source.Width + 4, source.Height + 4});
            put("Command1", "Frame2", {72, 16, 121, 25});
            put("Command2", "Frame2", {72, 48, 121, 25});
        } else {
            // Three 23 by 35 photo boxes stand 56 pixels apart, each with its Open Image button to
            // the right. Create Painting spans the frame beneath them at y 184.
            put("Picture3", "Frame2", {8, 16, 23, 35});
            put("Command7", "Frame2", {56, 16, 137, 25});
            put("Picture2", "Frame2", {8, 72, 23, 35});
            put("Command1", "Frame2", {56, 72, 137, 25});
            put("Picture4", "Frame2", {8, 128, 23, 35});
            put("Command8", "Frame2", {56, 128, 137, 25});
            put("Command2", "Frame2", {8, 184, 185, 25});
        }
        break;
    // The braces give L and T a scope of their own inside the switch.
    case LayoutKind::TwoPart: {
        // For example, Mondrian's plan (L 40, T 104) puts Picture2 at x 40, Command1 at y 104,
        // Command2 at y 136 and, if shown, Label2 at y 176.
        const int L = plan.L, T = plan.T;
        put("Frame2", record.WindowName, {8, 32, 171, 473});
        put("Picture2", "Frame2", {L, 16, source.Width + 4, source.Height + 4});
        put("Command1", "Frame2", {8, T, 153, 25});
        put("Command2", "Frame2", {8, T + 32, 153, 25});
        // The label is expected only when the record asks for it; otherwise it must not exist,
        // which the check after the loop confirms.
        if (record.ShowsOverlapNote)
            put("Label2", "Frame2", {8, T + 72, 153, 97});
        put("Frame3", record.WindowName, {184, 32, 299, 473});
        put("Picture1", "Frame3", {8, 16, 140, 388});
        put("Picture3", "Frame3", {152, 16, 140, 388});
        put("Command3", "Frame3", {8, 408, 137, 25});
        put("Command7", "Frame3", {152, 408, 137, 25});
        put("Command6", "Frame3", {8, 440, 89, 25});
        put("Command4", "Frame3", {104, 440, 89, 25});
        put("Command5", "Frame3", {200, 440, 89, 25});
        break;
    }
    }
    // QMap iterates in name order. Each expected control must be found under the window, sit at
    // exactly its rectangle and have the expected parent.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QWidget* control = child(window, it.key());
        QCOMPARE(control->geometry(), it.value());
        QCOMPARE(control->parentWidget()->objectName(), parents[it.key()]);
    }
    // The expected map cannot express that a control is absent, so Label2's absence is checked
    // here.
    QCOMPARE(window->findChild<QLabel*>("Label2") != nullptr, record.ShowsOverlapNote);
    // An empty result means no control's text was reported as not fitting in its rectangle.
    QCOMPARE(textThatDoesNotFit(window), QString());

    // The boxes start with their built-in pictures.
    for (const SourceBox& box : record.SourceBoxes) {
        // Every source box of the record, not only the first one, must start with the template's
        // source image on the light grey background.
        const PictureBox* picture = child<PictureBox>(window, box.BoxName);
        QCOMPARE(picture->Image(), TemplateImages::sourceImage(record));
        QCOMPARE(picture->image().backColour(), qRgb(224, 224, 224));
    }
    // The destination boxes are indexed in the record's order, so box d must start with built-in
    // sprite d.
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        QCOMPARE(child<PictureBox>(window, record.DestinationBoxes[d].BoxName)->Image(),
                 TemplateImages::sprite(record, d));

    // Every editor but the Admiral's shows the window icon.
    const QImage icon = window->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    // The icon is compared as a 32 by 32 ARGB32 image. It must equal the shared window icon for
    // every caption except Admiral, and must differ from it for Admiral.
    QCOMPARE(icon == TemplateImages::windowIconImage(), caption != QLatin1String("Admiral"));
}

// Walks one button after another on a two-tile editor: Open Image, Create Painting, Save for tile
// 2 and then tile 1, and Clear. After each, the boxes must agree with the session and the files
// with the shown pictures.
void PaintingEditorTest::eachButtonReachesTheSession()
{
    // Option 8 is a TwoPart template with two destination tiles, Picture1 and Picture3.
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(8); // Mondrian, two tiles
    PaintingEditorWindow* window = open(8);
    const auto shown = [window](const char* box) { return child<PictureBox>(window, box)->Image(); };

    // One answer, consumed by the open dialog that Command1 shows.
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    const FileDialogRequest& request = m_desktop.dialogs.last();
    QCOMPARE(request.mode, FileDialogRequest::Mode::Open);
    // The open dialog proposes no file name.
    QCOMPARE(request.fileName, QString());
    // Every format the program reads, under the description players know.
    QVERIFY2(request.nameFilter.startsWith(QStringLiteral("Image Files (*.bmp ")),
             qPrintable(request.nameFilter));
    // Takes the text between the first '(' and the first ')' and splits it on spaces. For example,
    // "Image Files (*.bmp *.gif)" has '(' at index 12, which yields the patterns "*.bmp" and
    // "*.gif".
    const qsizetype open = request.nameFilter.indexOf(QLatin1Char('('));
    const QStringList patterns =
        request.nameFilter.mid(open + 1, request.nameFilter.indexOf(QLatin1Char(')')) - open - 1)
            .split(QLatin1Char(' '));
    for (const char* extension :
         {"bmp", "gif", "jpg", "jpeg", "png", "webp", "tif", "tiff", "heic", "heif", "avif"}) {
        // Each lowercase pattern must be offered.
        QVERIFY2(patterns.contains(QStringLiteral("*.%1").arg(QLatin1String(extension))), extension);
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
        // HOLIDAY.JPG too, where names differ by case; Windows matches either way.
        QVERIFY2(patterns.contains(QStringLiteral("*.%1").arg(QString::fromLatin1(extension).toUpper())),
                 extension);
#endif
    }
    // After opening, Picture2 shows the session's first source and no longer the built-in image.
    QCOMPARE(shown("Picture2"), window->session().source(0).Image());
    QVERIFY(shown("Picture2") != TemplateImages::sourceImage(record));

    // Command2 creates the painting. Both tiles must then show the session's destinations, and
    // tile 2 must differ from its built-in sprite.
    click(window, "Command2");
    QVERIFY(window->session().painted());
    QCOMPARE(shown("Picture1"), window->session().destination(0).Image());
    QCOMPARE(shown("Picture3"), window->session().destination(1).Image());
    QVERIFY(shown("Picture3") != TemplateImages::sprite(record, 1));

    // Saving tile 2 first shows that each save button proposes its own tile's default name,
    // independent of the order of saves.
    const QString second = m_dir->filePath(QStringLiteral("tile-2_large_front_p.bmp"));
    m_desktop.answers = {second};
    click(window, "Command7");
    QCOMPARE(m_desktop.dialogs.last().mode, FileDialogRequest::Mode::Save);
    QCOMPARE(m_desktop.dialogs.last().fileName, QStringLiteral("tile-2_large_front_p.bmp"));
    QCOMPARE(m_desktop.dialogs.last().nameFilter, QStringLiteral("BMP (*.bmp)"));
    // The file must hold exactly the 24-bit BMP encoding of the picture tile 2 shows.
    QCOMPARE(readFile(second), encodeBmp24(shown("Picture3")));
    const QString first = m_dir->filePath(QStringLiteral("tile-1_large_front_p.bmp"));
    m_desktop.answers = {first};
    click(window, "Command3");
    QCOMPARE(m_desktop.dialogs.last().fileName, QStringLiteral("tile-1_large_front_p.bmp"));
    QCOMPARE(readFile(first), encodeBmp24(shown("Picture1")));

    // Command6 clears the painting: the session is no longer painted, and both tiles return to
    // their built-in sprites.
    click(window, "Command6");
    QVERIFY(!window->session().painted());
    QCOMPARE(shown("Picture1"), TemplateImages::sprite(record, 0));
    QCOMPARE(shown("Picture3"), TemplateImages::sprite(record, 1));
    QVERIFY(m_desktop.errors.isEmpty());
}

// Option 5 has three photo boxes. The rows list each Open Image button with the box it must fill,
// from top to bottom.
void PaintingEditorTest::flowersOpenButtonsFillTheirOwnBoxes()
{
    PaintingEditorWindow* window = open(5);
    const QImage defaults = TemplateImages::sourceImage(window->record());
    const QList<QPair<const char*, const char*>> rows = {
        {"Command7", "Picture3"}, {"Command1", "Picture2"}, {"Command8", "Picture4"}};
    // Each pass opens the photo through one button and checks that its own box now shows that
    // source, looked up in the session by box name.
    for (const auto& [button, box] : rows) {
        m_desktop.answers = {m_photo};
        click(window, button);
        QVERIFY2(child<PictureBox>(window, box)->Image() != defaults, box);
        QCOMPARE(child<PictureBox>(window, box)->Image(),
                 window->session().source(QLatin1String(box)).Image());
        // Checks only the boxes opened in earlier passes, breaking at the current one, so each
        // previously opened box keeps its photo.
        for (const auto& [otherButton, other] : rows)
            if (other == box)
                break;
            else
                QVERIFY(child<PictureBox>(window, other)->Image() != defaults); // opened before
    }
}

// A save under a name of the player's own must not change the name proposed next time. Dialog 1
// repeats the default for the same tile, and dialog 2 gives the other tile's default.
void PaintingEditorTest::saveAlwaysProposesTheDefaultName()
{
    PaintingEditorWindow* window = open(19); // Admiral
    m_desktop.answers = {m_dir->filePath(QStringLiteral("my own name.bmp"))};
    click(window, "Command3");
    // std::nullopt answers a dialog as if it were cancelled.
    m_desktop.answers = {std::nullopt};
    click(window, "Command3");
    QCOMPARE(m_desktop.dialogs.size(), 2);
    QCOMPARE(m_desktop.dialogs[1].fileName, QStringLiteral("Admiral_large_ne_p.bmp"));
    m_desktop.answers = {std::nullopt};
    click(window, "Command7");
    QCOMPARE(m_desktop.dialogs[2].fileName, QStringLiteral("Admiral_large_se_p.bmp"));
}

// Each name must be used as typed: a foreign extension is kept, no ".bmp" is appended, and an
// existing file is overwritten.
void PaintingEditorTest::saveWritesUnderExactlyTheNameGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("another extension") << "painting.jpg";
    QTest::newRow("no extension") << "painting";
    QTest::newRow("over an existing file") << "existing.bmp";
}

void PaintingEditorTest::saveWritesUnderExactlyTheNameGiven()
{
    QFETCH(QString, name);
    // Written before every row, but only the "over an existing file" row saves onto it.
    writeFile(m_dir->filePath(QStringLiteral("existing.bmp")), "an older sprite");
    PaintingEditorWindow* window = open(3);
    const QString target = m_dir->filePath(name);
    m_desktop.answers = {target};
    click(window, "Command3");
    // Whatever the extension, the contents are the 24-bit BMP of the painting in Picture1.
    QCOMPARE(readFile(target), encodeBmp24(child<PictureBox>(window, "Picture1")->Image()));
    QVERIFY(m_desktop.errors.isEmpty());
}

// Makes a save fail part-way through and checks that the report names the file and the system's
// reason, that the file already there keeps its old bytes, and that the painting is untouched. A
// second save into a missing folder must report that folder.
void PaintingEditorTest::failedSaveIsReportedAndKeepsTheOldFile()
{
    // FileSizeLimit imposes a per-process file size limit; the slot is skipped where that cannot
    // be done.
    if (!TestSupport::FileSizeLimit::available())
        QSKIP("only Unix limits how large a file may grow, as a full disk would");
    PaintingEditorWindow* window = open(2);
    const QString target = m_dir->filePath(QStringLiteral("Warhol_large_front_p.bmp"));
    // The file already at the target, whose bytes must survive the failed save.
    writeFile(target, "the sprite the outside tool exported");
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    click(window, "Command2");
    const QImage painting = child<PictureBox>(window, "Picture1")->Image();
    m_desktop.answers = {target};
    {
        // A 1000-byte limit, which the sprite's BMP must exceed for the save to fail as the checks
        // expect.
        const TestSupport::FileSizeLimit fullDisk(1000);
        click(window, "Command3");
    }
    QCOMPARE(readFile(target), QByteArray("the sprite the outside tool exported"));
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY(m_desktop.errors.first().contains(QStringLiteral("Warhol_large_front_p.bmp")));
    // "File too large" is the system's text for a write that passes the file size limit.
    QVERIFY(m_desktop.errors.first().contains(QStringLiteral("File too large")));
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), painting);

    // A path whose folder does not exist, so the second save fails before anything is written.
    m_desktop.answers = {m_dir->filePath(QStringLiteral("no such folder/Warhol_large_front_p.bmp"))};
    click(window, "Command3");
    QCOMPARE(m_desktop.errors.size(), 2);
    QVERIFY(m_desktop.errors.last().contains(QStringLiteral("no such folder")));
}

// Cancels both an open dialog and a save dialog. Exactly two dialogs must have been shown, with no
// change to the box, no error, and no new file in m_dir.
void PaintingEditorTest::cancelledDialogsChangeNothingAndSayNothing()
{
    PaintingEditorWindow* window = open(12);
    const QImage source = child<PictureBox>(window, "Picture2")->Image();
    m_desktop.answers = {std::nullopt, std::nullopt};
    click(window, "Command1");
    click(window, "Command3");
    QCOMPARE(m_desktop.dialogs.size(), 2);
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), source);
    QVERIFY(m_desktop.errors.isEmpty());
    // The bench's photo, photo.jpg, must still be the only file in m_dir, so a cancelled save
    // created nothing.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files) == QStringList{QStringLiteral("photo.jpg")});
}

// Opens a good photo, then a truncated one. The box must keep the good photo, and one error must
// name the bad file and call it incomplete.
void PaintingEditorTest::unreadableImageIsReportedAndTheBoxKept()
{
    PaintingEditorWindow* window = open(4);
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    const QImage opened = child<PictureBox>(window, "Picture2")->Image();

    const QString broken = m_dir->filePath(QStringLiteral("holiday.jpg"));
    // Only the first 2000 bytes of the photo are kept, so the JPEG decoder meets an early end of
    // data.
    writeFile(broken, readFile(m_photo).left(2000));
    m_desktop.answers = {broken};
    click(window, "Command1");
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), opened);
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY(m_desktop.errors.first().contains(QStringLiteral("holiday.jpg")));
    QVERIFY(m_desktop.errors.first().contains(QStringLiteral("incomplete")));
}

// The player may edit, replace or delete the photo once it is open: changing
// its fit goes on showing the photo as it was opened, and so does the painting.
namespace {

// The pictures a box is drawn with, in turn, as a player sees them come.
class DrawnPictures : public QObject
{
public:
    // Installs itself as an event filter on the box, so the box must outlive this recorder.
    explicit DrawnPictures(PictureBox* box) : m_box(box) { box->installEventFilter(this); }
    QList<QImage> pictures;

protected:
    // Records the box's picture at each paint, but only when it differs from the last one
    // recorded; repeated paints of the same picture count once. Returning false lets every paint
    // proceed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && event->type() == QEvent::Paint &&
            (pictures.isEmpty() || pictures.last() != m_box->Image()))
            pictures.append(m_box->Image());
        return false;
    }

private:
    PictureBox* m_box;
};

} // namespace

// A HEIC's photo takes many times longer to decode than its thumbnail: where the
// thumbnail is smaller than the box, it shows first, as a JPEG's reduced decode
// would, and the photo replaces it.
void PaintingEditorTest::aHeicShowsItsThumbnailWhileThePhotoIsDecoded()
{
#ifdef EASELCRAFT_HEIF_FIXTURES
    // Option 1's photo box is 55 by 59, larger than the 32 by 24 thumbnail, which is the case
    // where the thumbnail is shown first.
    PaintingEditorWindow* window = open(1); // Still Life Fruit, 55 by 59
    QImage photo(128, 96, QImage::Format_RGB32);
    photo.fill(qRgb(30, 200, 30));
    HeifFixtures::Options options;
    // A blue thumbnail and a green photo, so the two recorded pictures can be told apart by
    // colour.
    options.thumbnail = QImage(32, 24, QImage::Format_RGB32);
    options.thumbnail.fill(qRgb(30, 30, 220));
    const QString file = m_dir->filePath(QStringLiteral("phone.heic"));
    QVERIFY(writeFile(file, HeifFixtures::encode(photo, options)));
    auto* box = child<PictureBox>(window, "Picture2");
    // Lets the box finish its first paint before the recorder is installed, so the built-in
    // picture is not counted.
    QCoreApplication::processEvents();
    DrawnPictures drawn(box);

    // Opens the file directly, without a dialog.
    window->openImageFile(0, file);
    QCoreApplication::processEvents();
    QVERIFY(m_desktop.errors.isEmpty());
    // Exactly two distinct pictures: the thumbnail, then the photo.
    QCOMPARE(drawn.pictures.size(), 2);
    // (27, 29) lies near the centre of the 55 by 59 box. A tolerance of 12 per channel allows for
    // HEIF's lossy coding.
    QVERIFY2(PixelChecks::near(drawn.pictures[0].pixel(27, 29), qRgb(30, 30, 220), 12),
             "the thumbnail was not shown first");
    QVERIFY2(PixelChecks::near(drawn.pictures[1].pixel(27, 29), qRgb(30, 200, 30), 12),
             "the photo did not replace the thumbnail");
    QCOMPARE(box->Image(), window->session().source(0).Image());
#else
    QSKIP("This build makes no HEIC files for its tests.");
#endif
}

// Opens a copy of the photo, then replaces that file with a magenta picture and changes the fit,
// then deletes the file and changes the fit back. Both boxes must end as first shown, so a fit
// change uses the photo decoded at opening and does not read the file again.
void PaintingEditorTest::aFitChangeKeepsThePhotoAsOpened()
{
    PaintingEditorWindow* window = open(4);
    // A copy the slot may overwrite and delete without touching the bench's photo.
    const QString photo = m_dir->filePath(QStringLiteral("beach.jpg"));
    QVERIFY(QFile::copy(m_photo, photo));
    window->openImageFile(0, photo);
    const QImage opened = child<PictureBox>(window, "Picture2")->Image();
    window->createPainting();
    const QImage painting = child<PictureBox>(window, "Picture1")->Image();

    QImage other(640, 480, QImage::Format_RGB32);
    other.fill(Qt::magenta);
    QVERIFY(QFile::remove(photo));
    QVERIFY(other.save(photo, "JPEG")); // the file now holds another photo
    // Changing to Crop happens while the file holds a different picture.
    window->setFit(0, PaintingSession::Fit::Crop);
    QVERIFY(QFile::remove(photo)); // and now none
    window->setFit(0, PaintingSession::Fit::Stretch);

    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join('\n')));
    // The final Stretch fit must be recorded even though the file no longer exists.
    QCOMPARE(window->session().fit(0), PaintingSession::Fit::Stretch);
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), opened);
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), painting);
}

// The same closing checks run for OK and for Cancel.
void PaintingEditorTest::okAndCancelBothCloseWithoutSaving_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("OK") << "Command4";
    QTest::newRow("Cancel") << "Command5";
}

void PaintingEditorTest::okAndCancelBothCloseWithoutSaving()
{
    QFETCH(QString, button);
    // Option 20 is Soda.
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(20);
    PaintingEditorWindow* window = open(20);
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    click(window, "Command2");
    // QPointer turns null once the window object is deleted.
    QPointer<QWidget> watch = window;
    // The closing editor asks about the unsaved painting first; Discard lets it close without a
    // save dialog.
    m_desktop.saveAnswers = {SaveAnswer::Discard}; // asked first: see EditorClosingTest
    click(window, button);
    // Runs the pending deleteLater, so a window closed with deferred deletion is really gone
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);
    QVERIFY(!m_registry->find(QLatin1String(record.WindowName)));
    QCOMPARE(m_desktop.questions.size(), 1);
    // The only dialog shown was the open dialog at the start.
    QCOMPARE(m_desktop.dialogs.size(), 1); // the open dialog only: nothing was saved

    // Reopening must build a fresh window with the built-in sprite and source image, not revive
    // the closed painting.
    PaintingEditorWindow* again = open(20);
    QCOMPARE(child<PictureBox>(again, "Picture1")->Image(), TemplateImages::sprite(record, 0));
    QCOMPARE(child<PictureBox>(again, "Picture2")->Image(), TemplateImages::sourceImage(record));
}

// Opening option 9 a second time must return the same window, with its painting intact. The
// registry must list only one window, named Form11.
void PaintingEditorTest::eachTemplateHasOneWindow()
{
    PaintingEditorWindow* window = open(9);
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    click(window, "Command2");
    const QImage painting = child<PictureBox>(window, "Picture1")->Image();
    QCOMPARE(open(9), window);
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), painting);
    QCOMPARE(m_registry->openWindows(), QStringList{QStringLiteral("Form11")});
}

// Each row gives the editor's option, the object names in the Tab order expected, and whether the
// medium and small sprite boxes are shown.
void PaintingEditorTest::tabFollowsReadingOrder_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("chain");
    QTest::addColumn<bool>("everyZoom");
    // The picture boxes take the keyboard too, for their menus and for moving a crop;
    // each comes before the buttons that act on it.
    QTest::newRow("one frame: Still Life Fruit")
        << 1 << QStringList{"Picture2", "Command1", "Command2", "Picture1",
                            "Command3", "Command6", "Command4", "Command5"}
        << false;
    // With every zoom shown, the two extra sprite boxes come after all other controls.
    QTest::newRow("one frame, every zoom: the smaller ones last, as they stand right of the rest")
        << 1 << QStringList{"Picture2", "Command1", "Command2", "Picture1",       "Command3",
                            "Command6", "Command4", "Command5", "mediumPicture1", "smallPicture1"}
        << true;
    QTest::newRow("three frames: Flowers, top to bottom")
        << 5 << QStringList{"Picture3", "Command7", "Picture2", "Command1", "Picture4", "Command8",
                            "Command2", "Picture1", "Command3", "Command6", "Command4", "Command5"}
        << false;
    QTest::newRow("two parts: Mondrian, tile 1 before tile 2")
        << 8 << QStringList{"Picture2", "Command1", "Command2", "Picture1", "Picture3",
                            "Command3", "Command7", "Command6", "Command4", "Command5"}
        << false;
    QTest::newRow("two parts, every zoom: tile 1's smaller zooms before tile 2's")
        << 8 << QStringList{"Picture2",       "Command1",      "Command2",       "Picture1",     "Picture3",
                            "Command3",       "Command7",      "Command6",       "Command4",     "Command5",
                            "mediumPicture1", "smallPicture1", "mediumPicture3", "smallPicture3"}
        << true;
}

// Checks the focus chain twice: first as declared, walking nextInFocusChain, then as the keyboard
// actually moves, pressing Tab once per control until focus wraps round to the first.
void PaintingEditorTest::tabFollowsReadingOrder()
{
    QFETCH(int, option);
    QFETCH(QStringList, chain);
    QFETCH(bool, everyZoom);
    PaintingEditorWindow* window = open(option);
    // Shows or hides the medium and small sprite boxes before the chain is read, so hidden ones
    // drop out.
    window->setPaintsEveryZoom(everyZoom);

    // The window's own order, from its start: where Tab goes and in what order.
    QStringList ordered;
    // The walk ends on returning to the window. Only controls that take Tab focus and are visible
    // within the window are kept.
    for (QWidget* next = window->nextInFocusChain(); next != window; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(window))
            ordered << next->objectName();
    QCOMPARE(ordered, chain);

    // The window gives the keyboard to the first of them when it opens, and Tab
    // walks on from there, round to the start again.
    window->activateWindow();
    // Keyboard focus and Tab only work in the active window, so the slot waits for activation
    // before walking.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QStringList walked{QApplication::focusWidget()->objectName()};
    // chain.size() presses visit every control once more and wrap back to the first, so walked
    // must hold the chain followed by its first name again.
    for (int i = 1; i <= chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, chain + QStringList{chain.first()});
}

// Both Return and the keypad's Enter press the focused Open Image button. A Ctrl+Return sent to a
// save button that lacks the focus must not press it.
void PaintingEditorTest::returnAndEnterPressTheFocusedButton()
{
    PaintingEditorWindow* window = open(8);
    // A cancelled answer for each open dialog that the key presses show.
    m_desktop.answers = {std::nullopt, std::nullopt, std::nullopt};
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* openImage = child<QPushButton>(window, "Command1");
        QSignalSpy clicked(openImage, &QPushButton::clicked);
        openImage->setFocus();
        QTest::keyClick(openImage, key);
        // wait() runs the event loop for up to a second, since clicked may be emitted after the
        // key event returns.
        QVERIFY(clicked.wait(1000));
    }
    QCOMPARE(m_desktop.dialogs.size(), 2); // each press showed the open dialog
    // A button that has not the focus is left alone.
    auto* save = child<QPushButton>(window, "Command3");
    QSignalSpy saved(save, &QPushButton::clicked);
    child(window, "Command1")->setFocus();
    // The key is sent straight to the save button while Command1 holds the focus.
    QTest::keyClick(save, Qt::Key_Return, Qt::ControlModifier);
    // No click may arrive within 300 ms.
    QVERIFY(!saved.wait(300));
}

// Buttons and boxes that share visible text must carry accessible names that say which frame, tile
// or view they serve, as in the Flowers, Mondrian and Soda editors.
void PaintingEditorTest::sameNamedControlsAreToldApartByTheirBox()
{
    PaintingEditorWindow* flowers = open(5);
    QStringList names;
    for (const char* button : {"Command7", "Command1", "Command8"}) {
        QCOMPARE(child<QPushButton>(flowers, button)->text(), QStringLiteral("Open Image"));
        names << child(flowers, button)->accessibleName();
    }
    QCOMPARE(names, QStringList({"Open Image for the top frame", "Open Image for the middle frame",
                                 "Open Image for the bottom frame"}));
    QCOMPARE(child(flowers, "Picture3")->accessibleName(), QStringLiteral("Picture for the top frame"));
    QCOMPARE(child(flowers, "Picture1")->accessibleName(), QStringLiteral("Painting"));
    QCOMPARE(child(flowers, "Frame2")->accessibleName(), QStringLiteral("Load an Image:"));

    PaintingEditorWindow* mondrian = open(8);
    QCOMPARE(child(mondrian, "Command3")->accessibleName(), QStringLiteral("Save Painting of tile 1"));
    QCOMPARE(child(mondrian, "Command7")->accessibleName(), QStringLiteral("Save Painting of tile 2"));
    QCOMPARE(child(mondrian, "Picture3")->accessibleName(), QStringLiteral("Painting, tile 2"));
    PaintingEditorWindow* soda = open(20);
    QCOMPARE(child(soda, "Command7")->accessibleName(), QStringLiteral("Save Painting of the second view"));
    QCOMPARE(child<QPushButton>(soda, "Command7")->text(), QStringLiteral("Save Painting"));
}

namespace {

// Sends a drag-enter and, only if the target accepts it, a drop at (5, 5) offering a copy. A
// target that refuses the enter never sees the drop. The caller keeps ownership of mime.
void drop(QWidget* target, QMimeData* mime)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
}

} // namespace

// Triggers each item of the photo box's menu and checks that the session follows: open, Crop to
// Fill, a Shift+Left move that repaints at once, Reset Crop, and Stretch to Fill.
void PaintingEditorTest::theSourceMenuReachesTheSession()
{
    PaintingEditorWindow* window = open(8); // Mondrian
    const QString bands = m_dir->filePath(QStringLiteral("bands.png"));
    // A 900 by 300 picture wider than the box, so cropping and stretching show different pixels:
    // green at (40, 35) when cropped and red at (1, 35) when stretched, as the checks below
    // expect.
    QVERIFY(threeBands(900, 300).save(bands));
    QMenu* menu = window->sourceMenu(0);
    QCOMPARE(menu->objectName(), QStringLiteral("Picture2Menu"));
    QStringList texts;
    for (QAction* item : menu->actions())
        if (!item->isSeparator())
            texts << item->text();
    // Each with a letter of its own for the keyboard; Paste shows its key.
    QCOMPARE(texts, QStringList({"&Open Image...", "&Paste\tCtrl+V", "&Stretch to Fill", "&Crop to Fill",
                                 "&Reset Crop"}));
    // Stretch is ticked from the start, matching the fit used before the menu is ever opened.
    QVERIFY(action(menu, "stretchAction")->isChecked()); // a user who never opens the menu sees no change

    m_desktop.answers = {bands};
    action(menu, "openImageAction")->trigger();
    QCOMPARE(m_desktop.dialogs.last().mode, FileDialogRequest::Mode::Open);
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), window->session().source(0).Image());

    action(menu, "cropAction")->trigger();
    QCOMPARE(window->session().fit(0), PaintingSession::Fit::Crop);
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), window->session().source(0).Image());
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image().pixel(40, 35), qRgb(0, 255, 0));

    window->createPainting();
    const QImage painted = child<PictureBox>(window, "Picture1")->Image();
    // Since a painting exists, moving the crop must paint it again at once, without Create
    // Painting.
    QTest::keyClick(child(window, "Picture2"), Qt::Key_Left,
                    Qt::ShiftModifier); // moved: painted again at once
    QVERIFY(child<PictureBox>(window, "Picture1")->Image() != painted);
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), window->session().destination(0).Image());
    // Reset Crop restores the default CropFraming, and the painting returns to exactly the first
    // one painted.
    action(menu, "resetCropAction")->trigger();
    QCOMPARE(window->session().crop(0), CropFraming());
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), painted);

    action(menu, "stretchAction")->trigger();
    QCOMPARE(window->session().fit(0), PaintingSession::Fit::Stretch);
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image().pixel(1, 35), qRgb(255, 0, 0));
    QVERIFY(m_desktop.errors.isEmpty());
}

// Crop mode enables dragging and wheel zoom on the box; Stretch mode ignores both.
void PaintingEditorTest::theMouseAndKeysMoveTheCrop()
{
    PaintingEditorWindow* window = open(1); // Still Life Fruit, 55 by 59
    const QString bands = m_dir->filePath(QStringLiteral("bands.png"));
    QVERIFY(threeBands(900, 300).save(bands));
    window->openImageFile(0, bands);
    auto* box = child<EditorBox>(window, "Picture2");
    QVERIFY(!box->cropping());
    // The tip mentions dragging even before the Crop fit is chosen.
    QVERIFY(box->toolTip().contains(QStringLiteral("drag the picture")));
    window->setFit(0, PaintingSession::Fit::Crop);
    QVERIFY(box->cropping());

    // Dragging right by 20 box pixels brings the photo's left part into view.
    const double before = window->session().crop(0).focus.x();
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 30));
    QTest::mouseMove(box, QPoint(30, 30));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(30, 30));
    QVERIFY(window->session().crop(0).focus.x() < before);
    QCOMPARE(box->Image(), window->session().source(0).Image());

    // The wheel zooms in until a pixel of the photo fills a pixel of the box.
    QWheelEvent notch(QPointF(20, 20), box->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, 120 * 20),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box, &notch);
    // The cropped picture is the whole 900 by 300 photo, so zoom is limited by the box alone.
    QCOMPARE(window->session().croppedPictureSize(0), QSize(900, 300));
    // At full zoom the visible region of the photo is exactly the 55 by 59 box, one photo pixel
    // per box pixel.
    QCOMPARE(window->session().crop(0).visibleRegion(QSize(900, 300), QSize(55, 59)).size(), QSize(55, 59));
    QCOMPARE(box->Image(), window->session().source(0).Image());

    // In stretch mode the mouse and the arrow keys move nothing.
    window->setFit(0, PaintingSession::Fit::Stretch);
    const QImage stretched = box->Image();
    QTest::keyClick(box, Qt::Key_Right);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 30));
    QTest::mouseMove(box, QPoint(40, 30));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(40, 30));
    QCOMPARE(box->Image(), stretched);
}

// Each row pairs a key and its modifiers with the drag or the number of wheel notches that must
// move the crop to the same place. A null drag means the wheel is used.
void PaintingEditorTest::theKeysMoveThePictureAsTheMouseDoes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<int>("wheelNotches");
    QTest::newRow("Left moves the picture left, as a drag to the left does")
        << int(Qt::Key_Left) << int(Qt::NoModifier) << QPoint(-1, 0) << 0;
    QTest::newRow("Shift+Right moves it ten pixels right")
        << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QPoint(10, 0) << 0;
    QTest::newRow("Up moves it up") << int(Qt::Key_Up) << int(Qt::NoModifier) << QPoint(0, -1) << 0;
    QTest::newRow("Shift+Down moves it ten pixels down")
        << int(Qt::Key_Down) << int(Qt::ShiftModifier) << QPoint(0, 10) << 0;
    QTest::newRow("plus zooms in as a notch of the wheel does")
        << int(Qt::Key_Plus) << int(Qt::NoModifier) << QPoint() << 1;
    QTest::newRow("the plus sign's key without Shift zooms in too")
        << int(Qt::Key_Equal) << int(Qt::NoModifier) << QPoint() << 1;
    QTest::newRow("minus zooms out as a notch of the wheel does")
        << int(Qt::Key_Minus) << int(Qt::NoModifier) << QPoint() << -1;
}

// Presses the key from a fixed start, resets to the same start, applies the mouse equivalent, and
// requires the focus and zoom to match. The direction of the move is checked as well.
void PaintingEditorTest::theKeysMoveThePictureAsTheMouseDoes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, drag);
    QFETCH(int, wheelNotches);
    PaintingEditorWindow* window = open(1); // Still Life Fruit, 55 by 59
    const QString bands = m_dir->filePath(QStringLiteral("bands.png"));
    QVERIFY(threeBands(900, 300).save(bands));
    window->openImageFile(0, bands);
    window->setFit(0, PaintingSession::Fit::Crop);
    auto* box = child<EditorBox>(window, "Picture2");
    const QPoint at(25, 30);
    // Centred and zoomed in, so that the picture has room to move every way.
    const auto startOver = [&] {
        window->resetCrop(0);
        turnWheel(box, 4);
        return window->session().crop(0);
    };

    const CropFraming start = startOver();
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const CropFraming byKey = window->session().crop(0);
    QVERIFY2(!(byKey == start), "the key moved nothing");
    QCOMPARE(box->Image(), window->session().source(0).Image());

    // The start reached again must equal the first one, or the key and mouse results would not be
    // comparable.
    QCOMPARE(startOver().focus, start.focus);
    if (!drag.isNull()) {
        QTest::mousePress(box, Qt::LeftButton, {}, at);
        QTest::mouseMove(box, at + drag);
        QTest::mouseRelease(box, Qt::LeftButton, {}, at + drag);
    } else {
        turnWheel(box, wheelNotches);
    }
    const CropFraming byMouse = window->session().crop(0);
    QCOMPARE(byKey.focus, byMouse.focus);
    QCOMPARE(byKey.zoom, byMouse.zoom);
    // Moving the picture left brings more of its right part into view.
    if (drag.x() != 0)
        QCOMPARE(byKey.focus.x() > start.focus.x(), drag.x() < 0);
    if (drag.y() != 0)
        QCOMPARE(byKey.focus.y() > start.focus.y(), drag.y() < 0);
}

// pointer is in the box's outer pixels, border included; notches are applied in turn, negatives
// zooming out.
void PaintingEditorTest::theWheelZoomsAboutThePointer_data()
{
    QTest::addColumn<QPoint>("pointer"); // in the box's own pixels, its border included
    QTest::addColumn<QList<int>>("notches");
    QTest::newRow("in, over the top left") << QPoint(8, 10) << QList<int>{1, 1, 1};
    QTest::newRow("in, over the right, then out a little") << QPoint(50, 40) << QList<int>{3, -1};
    QTest::newRow("in at once, over the bottom") << QPoint(30, 55) << QList<int>{4};
}

// The wheel zooms the crop as image viewers do: the part of the photo under
// the mouse stays under it, wherever the mouse is over the box.
void PaintingEditorTest::theWheelZoomsAboutThePointer()
{
    QFETCH(QPoint, pointer);
    QFETCH(QList<int>, notches);
    PaintingEditorWindow* window = open(1); // Still Life Fruit, 55 by 59
    window->openImageFile(0, m_photo);
    window->setFit(0, PaintingSession::Fit::Crop);
    auto* box = child<EditorBox>(window, "Picture2");
    const QSize client = window->session().source(0).clientSize();
    // Moves the pointer into client coordinates by subtracting the sunken border on each axis.
    const QPointF at =
        QPointF(pointer) - QPointF(PictureBox::sunkenBorderWidth, PictureBox::sunkenBorderWidth);
    // The photo's point shown under the mouse, in the photo's own pixels.
    const auto pointedAt = [&] {
        const QSize picture = window->session().croppedPictureSize(0);
        const QRect shown = window->session().crop(0).visibleRegion(picture, client);
        return QPointF((shown.left() + at.x() * shown.width() / client.width()) / picture.width(),
                       (shown.top() + at.y() * shown.height() / client.height()) / picture.height());
    };
    const QPointF before = pointedAt();
    for (const int notch : notches)
        turnWheel(box, notch, pointer);
    // Zoom above 1.3 confirms the notches really zoomed in, so an unchanged point proves
    // something.
    QVERIFY(window->session().crop(0).zoom > 1.3);
    const QPointF after = pointedAt();
    // Within the rounding of the part shown to whole pixels of the photo.
    const QSize picture = window->session().croppedPictureSize(0);
    // The point under the pointer may drift by at most 1.5 photo pixels on each axis, the rounding
    // of the visible region to whole pixels.
    QVERIFY2(std::abs(after.x() - before.x()) * picture.width() <= 1.5 &&
                 std::abs(after.y() - before.y()) * picture.height() <= 1.5,
             qPrintable(QStringLiteral("the mouse pointed at (%1, %2) of the photo, and now at (%3, %4)")
                            .arg(before.x() * picture.width())
                            .arg(before.y() * picture.height())
                            .arg(after.x() * picture.width())
                            .arg(after.y() * picture.height())));
    QCOMPARE(box->Image(), window->session().source(0).Image());
}

// One single-tile template, and one two-tile template whose second tile is named Picture3.
void PaintingEditorTest::thePaintingsTipTellsOfEveryZoom_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("box");
    QTest::newRow("Still Life Fruit's sprite") << 1 << "Picture1";
    QTest::newRow("Mondrian's second tile") << 8 << "Picture3";
}

// Paint Every Zoom lies in the painting's own menu: the tip over the painting
// says so, as it says where Open Sprite is.
void PaintingEditorTest::thePaintingsTipTellsOfEveryZoom()
{
    QFETCH(int, option);
    QFETCH(QString, box);
    PaintingEditorWindow* window = open(option);
    QWidget* painting = child(window, box);
    // Reads the tip shown at (30, 100) inside the painting, mapped into window coordinates.
    const QString tip = TestSupport::tipAt(window, painting->mapTo(window, QPoint(30, 100)));
    // The menu item's text without its keyboard-letter ampersand, as it would appear in prose.
    const QString item =
        action(window->destinationMenu(0), "everyZoomAction")->text().remove(QLatin1Char('&'));
    QVERIFY2(tip.contains(item + QStringLiteral(", in the same menu, paints the medium and small sprites")),
             qPrintable(tip));
    QVERIFY2(tip.startsWith(QStringLiteral("Right-click or press the menu key")), qPrintable(tip));
}

// Moves the mouse in small steps that wander and return to the start. After each step the crop
// must equal the start dragged by the total offset so far, so rounding does not pile up step by
// step. The picture, the painting and the grabbing cursor must keep up throughout.
void PaintingEditorTest::aDragFollowsTheMouseAllTheWay()
{
    PaintingEditorWindow* window = open(1); // Still Life Fruit, 55 by 59
    const QString bands = m_dir->filePath(QStringLiteral("bands.png"));
    QVERIFY(threeBands(900, 300).save(bands));
    window->openImageFile(0, bands);
    window->setFit(0, PaintingSession::Fit::Crop);
    window->createPainting();
    auto* box = child<EditorBox>(window, "Picture2");
    // Four notches give the crop room to move in every direction.
    turnWheel(box, 4); // room to move every way
    const CropFraming start = window->session().crop(0);
    const QSize picture = window->session().croppedPictureSize(0);
    const QSize client = window->session().source(0).clientSize();

    // A hand on a real mouse: steps of one to three pixels, on and back.
    const QList<QPoint> steps = {{1, 0},  {2, 0},  {3, 1},   {2, 0},  {1, -1}, {3, 0},  {0, 2},
                                 {-1, 0}, {-3, 0}, {-2, -1}, {-3, 0}, {-1, 0}, {-2, 1}, {0, -2}};
    QPoint at(20, 30);
    QPoint moved;
    QTest::mousePress(box, Qt::LeftButton, {}, at);
    for (const QPoint& step : steps) {
        at += step;
        moved += step;
        QTest::mouseMove(box, at);
        const CropFraming now = window->session().crop(0);
        // Compares with a single drag of the whole offset; QPointF's == allows a tiny difference.
        QVERIFY2(now.focus == start.dragged(picture, client, moved).focus, // fuzzy, as QPointF compares
                 qPrintable(QStringLiteral("%1 pixels into the drag the picture stands at %2, %3")
                                .arg(QStringLiteral("(%1, %2)").arg(moved.x()).arg(moved.y()))
                                .arg(now.focus.x())
                                .arg(now.focus.y())));
        QCOMPARE(box->Image(), window->session().source(0).Image());
        QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), window->session().destination(0).Image());
        // The closed hand must remain for every step while the button is held.
        QCOMPARE(box->cursor().shape(), Qt::ClosedHandCursor); // the hand keeps its hold
    }
    QTest::mouseRelease(box, Qt::LeftButton, {}, at);
    QCOMPARE(moved, QPoint(0, 0));
    QCOMPARE(window->session().crop(0).focus, start.focus); // back where it began

    // Once the button is up, moving the mouse moves nothing.
    QTest::mouseMove(box, at + QPoint(3, 0));
    QCOMPARE(window->session().crop(0).focus, start.focus);
}

// A 100 by 50 BMP opened as the Admiral's sprite is refused. The box is kept, and the error must
// give both the file's size and the 136 by 384 size a sprite must have.
void PaintingEditorTest::aWrongSpriteIsReportedAndTheBoxKept()
{
    PaintingEditorWindow* window = open(19); // Admiral
    const QString wrong = m_dir->filePath(QStringLiteral("Admiral_large_ne_p.bmp"));
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::yellow);
    QVERIFY(small.save(wrong, "BMP"));
    const QImage before = child<PictureBox>(window, "Picture1")->Image();
    m_desktop.answers = {wrong};
    // Open Sprite is reached through the first painting box's menu.
    action(window->destinationMenu(0), "openSpriteAction")->trigger();
    // The dialog proposed the exported file's name.
    QCOMPARE(m_desktop.dialogs.last().fileName, QStringLiteral("Admiral_large_ne_p.bmp"));
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), before);
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY2(
        m_desktop.errors.first().contains(QStringLiteral("Admiral_large_ne_p.bmp")) &&
            m_desktop.errors.first().contains(QStringLiteral("100 by 50 pixels; a sprite is 136 by 384")),
        qPrintable(m_desktop.errors.first()));
    // A cancelled Open Sprite changes nothing and says nothing.
    m_desktop.answers = {std::nullopt};
    action(window->destinationMenu(0), "openSpriteAction")->trigger();
    QCOMPARE(m_desktop.errors.size(), 1);
}

// goOn answers whether to use the doubtful sprite anyway; chooseTheRightOne picks the second
// dialog's answer when the player chooses again.
void PaintingEditorTest::aSpriteOfAnotherObjectIsAskedAbout_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<bool>("chooseTheRightOne"); // when asked to choose again
    QTest::newRow("used anyway") << true << false;
    QTest::newRow("another chosen: the Admiral's own") << false << true;
    QTest::newRow("another chosen, then cancelled") << false << false;
}

void PaintingEditorTest::aSpriteOfAnotherObjectIsAskedAbout()
{
    QFETCH(bool, goOn);
    QFETCH(bool, chooseTheRightOne);
    // A tile of the Mondrian, exported under the Admiral's file name by mistake.
    PaintingEditorWindow* window = open(19);
    QCOMPARE(QLatin1String(window->record().ChooserCaption), QLatin1String("Admiral"));
    const QImage tile =
        PaintingChecks::exportedSprite(*TemplateCatalogue::byChooserOption(8), 0, qRgb(40, 40, 200));
    const QImage admiral = PaintingChecks::exportedSprite(window->record(), 0, qRgb(90, 60, 20));
    const QString wrong = m_dir->filePath(QStringLiteral("Admiral_large_ne_p.bmp"));
    const QString right = m_dir->filePath(QStringLiteral("right/Admiral_large_ne_p.bmp"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("right")));
    QVERIFY(tile.save(wrong, "BMP") && admiral.save(right, "BMP"));

    // The first answer always picks the wrong file. The second, used only when choosing again, is
    // either the right file or a cancel.
    m_desktop.answers = {wrong, chooseTheRightOne ? std::optional<QString>(right) : std::nullopt};
    // The answer to the single confirmation the doubtful sprite raises.
    m_desktop.goOnAnswers = {goOn};
    action(window->destinationMenu(0), "openSpriteAction")->trigger();
    QCOMPARE(m_desktop.confirmations.size(), 1);
    QVERIFY2(m_desktop.confirmations.first().startsWith(QStringLiteral(
                 "\"Admiral_large_ne_p.bmp\" does not look like the sprite of Admiral, first view.")),
             qPrintable(m_desktop.confirmations.first()));
    // Choosing again opens the dialog again.
    QCOMPARE(m_desktop.dialogs.size(), goOn ? 1 : 2);
    const QImage shown = child<PictureBox>(window, "Picture1")->Image();
    // Used anyway, the wrong tile is shown. Chosen again, either the Admiral's own sprite or,
    // after a cancel, the built-in one.
    if (goOn)
        QCOMPARE(shown, tile);
    else if (chooseTheRightOne)
        QCOMPARE(shown, admiral);
    else
        QCOMPARE(shown, TemplateImages::sprite(window->record(), 0));
    QVERIFY(m_desktop.errors.isEmpty());
}

// Opens a sprite into tile 2, paints over it, and then clears. Clear must bring back the opened
// sprite, not the built-in one, while tile 1 returns to its built-in sprite. The menu's built-in
// item then restores the built-in sprite as well.
void PaintingEditorTest::clearAfterOpenSpriteRestoresThatSprite()
{
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(8);
    PaintingEditorWindow* window = open(8);
    const QImage own = PaintingChecks::exportedSprite(record, 1, qRgb(12, 140, 70));
    const QString file = m_dir->filePath(QStringLiteral("tile-2_large_front_p.bmp"));
    QVERIFY(own.save(file, "BMP"));
    m_desktop.answers = {file};
    action(window->destinationMenu(1), "openSpriteAction")->trigger();
    QCOMPARE(child<PictureBox>(window, "Picture3")->Image(), own);
    QVERIFY(m_desktop.errors.isEmpty());

    // Create Painting replaces the opened sprite in tile 2.
    click(window, "Command2");
    QVERIFY(child<PictureBox>(window, "Picture3")->Image() != own);
    click(window, "Command6");
    QCOMPARE(child<PictureBox>(window, "Picture3")->Image(), own);
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), TemplateImages::sprite(record, 0));
    // Only this item brings back the built-in sprite once another has been opened.
    action(window->destinationMenu(1), "builtInSpriteAction")->trigger();
    QCOMPARE(child<PictureBox>(window, "Picture3")->Image(), TemplateImages::sprite(record, 1));
}

// A file dropped on a photo box, or a picture's data, fills only that box. Drops on a frame or a
// button do nothing. The painting accepts a sprite file but refuses a photo with one error.
void PaintingEditorTest::dropsLandInTheirOwnBox()
{
    PaintingEditorWindow* window = open(5); // Flowers, three source boxes
    const QImage defaults = TemplateImages::sourceImage(window->record());
    const auto shown = [window](const char* box) { return child<PictureBox>(window, box)->Image(); };

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(m_photo)});
    // Picture4 is the bottom box; the top and middle boxes must keep the defaults.
    drop(child(window, "Picture4"), &file);
    QVERIFY(shown("Picture4") != defaults);
    QCOMPARE(shown("Picture3"), defaults);
    QCOMPARE(shown("Picture2"), defaults);

    QMimeData picture;
    // Image data rather than a URL. The check expects red at the box's left edge.
    picture.setImageData(threeBands(90, 30));
    drop(child(window, "Picture3"), &picture);
    QCOMPARE(shown("Picture3").pixel(1, 10), qRgb(255, 0, 0));
    QCOMPARE(shown("Picture2"), defaults);

    // Dropped elsewhere on the window, nothing happens.
    const QImage sprite = shown("Picture1");
    // Neither the frame nor the button accepts the drop, so nothing opens.
    drop(child(window, "Frame2"), &file);
    drop(child(window, "Command2"), &file);
    QCOMPARE(shown("Picture2"), defaults);
    QCOMPARE(shown("Picture1"), sprite);

    // A sprite dropped on the painting is opened as its sprite, with the same checks.
    const QImage own = PaintingChecks::exportedSprite(window->record(), 0, qRgb(200, 100, 0));
    const QString spriteFile = m_dir->filePath(QStringLiteral("Flowers_large_front_p.bmp"));
    QVERIFY(own.save(spriteFile, "BMP"));
    QMimeData spriteDrop;
    spriteDrop.setUrls({QUrl::fromLocalFile(spriteFile)});
    drop(child(window, "Picture1"), &spriteDrop);
    QCOMPARE(shown("Picture1"), own);
    // The bench's photo is a JPEG, so the painting reports it is not a BMP and keeps its sprite.
    drop(child(window, "Picture1"), &file); // a photo is no sprite
    QCOMPARE(shown("Picture1"), own);
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY(m_desktop.errors.first().contains(QStringLiteral("not a BMP file")));
}

// Each row names the target box, what is dragged, the actions offered, and whether the drop is
// taken.
void PaintingEditorTest::dropsAreTakenAsCopies_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("offered");
    QTest::addColumn<bool>("taken");
    // Shift asks a file manager for a move; the box takes a copy all the same.
    const int copyOrMove = int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("a photo file on the photo box") << "Picture2"
                                                   << "photo file" << copyOrMove << true;
    QTest::newRow("a copied picture on the photo box") << "Picture2"
                                                       << "picture" << copyOrMove << true;
    QTest::newRow("a sprite file on tile 1") << "Picture1"
                                             << "sprite file" << copyOrMove << true;
    QTest::newRow("a sprite file on tile 2") << "Picture3"
                                             << "sprite file" << copyOrMove << true;
    // Taken as a move, the file manager would delete the file once it is read.
    QTest::newRow("a photo that may only be moved is refused")
        << "Picture2"
        << "photo file" << int(Qt::MoveAction) << false;
    QTest::newRow("a sprite that may only be moved is refused")
        << "Picture3"
        << "sprite file" << int(Qt::MoveAction) << false;
}

void PaintingEditorTest::dropsAreTakenAsCopies()
{
    QFETCH(QString, box);
    QFETCH(QString, content);
    QFETCH(int, offered);
    QFETCH(bool, taken);
    // Option 8 has both kinds of targets: one photo box and two sprite boxes.
    PaintingEditorWindow* window = open(8); // Mondrian: a photo box and two sprites
    // The sprite of the tile it is dropped on.
    const QImage sprite = PaintingChecks::exportedSprite(
        window->record(), box == QLatin1String("Picture1") ? 0 : 1, qRgb(200, 100, 0));
    const QString spriteFile = m_dir->filePath(QStringLiteral("tile-2_large_front_p.bmp"));
    QVERIFY(sprite.save(spriteFile, "BMP"));
    QMimeData mime;
    if (content == QLatin1String("picture"))
        mime.setImageData(threeBands(90, 30));
    else
        mime.setUrls({QUrl::fromLocalFile(content == QLatin1String("sprite file") ? spriteFile : m_photo)});
    QWidget* target = child(window, box);
    const QImage before = child<PictureBox>(window, box)->Image();

    const auto actions = Qt::DropActions(offered);
    const QPoint at(5, 5);
    // Shift is held through the enter, move and drop events, as in a real Shift-drag.
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &enter);
    // Each of the three events must be accepted exactly when the row says so, always as a copy.
    QCOMPARE(enter.isAccepted(), taken);
    if (taken)
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(at + QPoint(2, 1), actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &move);
    QCOMPARE(move.isAccepted(), taken);
    if (taken)
        QCOMPARE(move.dropAction(), Qt::CopyAction);
    QDropEvent dropped(QPointF(at + QPoint(2, 1)), actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &dropped);
    QCOMPARE(dropped.isAccepted(), taken);
    if (taken)
        QCOMPARE(dropped.dropAction(), Qt::CopyAction);

    // The box changes exactly when the drop is taken.
    QCOMPARE(child<PictureBox>(window, box)->Image() != before, taken);
    // Both files must still exist, since a copy drop never lets the source delete them.
    QVERIFY(QFile::exists(m_photo) && QFile::exists(spriteFile));
    QVERIFY(m_desktop.errors.isEmpty());
}

// Each row gives the template, the photo's file name, and the text that must say where a photo
// belongs: one box, or one of several for Flowers.
void PaintingEditorTest::aPhotoDroppedOnThePaintingSaysWhereItGoes_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QString>("where");
    QTest::newRow("a JPEG photo on Still Life Fruit's painting")
        << 1 << "holiday.jpg"
        << "the picture box under \"Load an Image:\"";
    QTest::newRow("a BMP photo, not a sprite's size, on Mondrian's painting")
        << 8 << "holiday.bmp"
        << "the picture box under \"Load an Image:\"";
    QTest::newRow("Flowers has three picture boxes for photos")
        << 5 << "holiday.jpg"
        << "one of the picture boxes under \"Load an Image:\"";
}

void PaintingEditorTest::aPhotoDroppedOnThePaintingSaysWhereItGoes()
{
    QFETCH(int, option);
    QFETCH(QString, photo);
    QFETCH(QString, where);
    PaintingEditorWindow* window = open(option);
    const QString file = m_dir->filePath(photo);
    // A 640 by 480 picture saved in the format its extension names; a BMP of that size is not a
    // sprite's size.
    QVERIFY(testPhoto(640, 480).save(file));
    const QImage sprite = child<PictureBox>(window, "Picture1")->Image();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    // The photo is dropped on the painting, not on a photo box.
    drop(child(window, "Picture1"), &mime);

    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), sprite);
    QCOMPARE(m_desktop.errors.size(), 1);
    const QString& message = m_desktop.errors.first();
    // Why it was refused, and where a photo goes instead.
    QVERIFY2(message.contains(photo) && message.contains(QStringLiteral("sprite")) &&
                 message.contains(where) && message.contains(QStringLiteral("Create Painting")),
             qPrintable(message));
}

// Ctrl+V pastes into the focused photo box, or into the first box when a button holds the focus.
// The menu's Paste reads a copied file's picture, and reports an error when nothing usable is on
// the clipboard.
void PaintingEditorTest::pasteGoesWhereItBelongs()
{
    PaintingEditorWindow* window = open(5);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QImage defaults = TemplateImages::sourceImage(window->record());
    QGuiApplication::clipboard()->setImage(threeBands(90, 30));

    // Focus on the bottom box; the shortcut is sent to the window, which routes it to that box.
    child(window, "Picture4")->setFocus();
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(child<PictureBox>(window, "Picture4")->Image().pixel(1, 10), qRgb(255, 0, 0));
    QCOMPARE(child<PictureBox>(window, "Picture3")->Image(), defaults);

    // With the keyboard on a button, the first box, the top frame's.
    child(window, "Command2")->setFocus();
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(child<PictureBox>(window, "Picture3")->Image().pixel(1, 10), qRgb(255, 0, 0));
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), defaults);

    // A copied picture file pastes as the picture in it.
    auto* copied = new QMimeData;
    copied->setUrls({QUrl::fromLocalFile(m_photo)});
    QGuiApplication::clipboard()->setMimeData(copied);
    // Source index 1 is the middle box, Picture2, as the check confirms.
    action(window->sourceMenu(1), "pasteAction")->trigger();
    QVERIFY(child<PictureBox>(window, "Picture2")->Image() != defaults);

    // An empty clipboard gives exactly one error, in either of its two wordings.
    QGuiApplication::clipboard()->clear();
    action(window->sourceMenu(1), "pasteAction")->trigger();
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY(m_desktop.errors.first().contains(QStringLiteral("nothing to paste")) ||
            m_desktop.errors.first().contains(QStringLiteral("no picture to paste")));
}

// Another program copies a picture as a file's bytes: they are read as an opened
// file is, its colour profile honoured, and the painting follows.
void PaintingEditorTest::aCopiedPictureFileIsReadAsAnOpenedOne()
{
    // The painting is created first, so the paste must repaint it.
    PaintingEditorWindow* window = open(1);
    window->createPainting();
    const QImage painted = child<PictureBox>(window, "Picture1")->Image();
    auto* copied = new QMimeData;
    // PNG bytes carrying an iCCP colour profile that swaps red and green. The box's pixel at (2,
    // 30) is expected green only if the profile is applied.
    copied->setData(QStringLiteral("image/png"),
                    ColourFixtures::pngWithChunks(
                        threeBands(90, 30),
                        {{"iCCP", ColourFixtures::iccpChunk(ColourFixtures::swappedRedGreenProfile())}}));
    QGuiApplication::clipboard()->setMimeData(copied);
    action(window->sourceMenu(0), "pasteAction")->trigger();

    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join('\n')));
    const QImage box = child<PictureBox>(window, "Picture2")->Image();
    // A tolerance of 8 per channel allows for the colour conversion.
    QVERIFY2(PixelChecks::near(box.pixel(2, 30), qRgb(0, 255, 0), 8),
             qPrintable(PixelChecks::describe(box.pixel(2, 30))));
    QVERIFY(child<PictureBox>(window, "Picture1")->Image() != painted);
}

// The open and save dialogs remember separate folders, and the memory outlives the registry. A
// template new to the player proposes the last sprite folder for saving and the last photo folder
// for opening.
void PaintingEditorTest::dialogsStartInTheFolderUsedLast()
{
    QTemporaryDir photos;
    QTemporaryDir sprites;
    const QString photo = QDir(photos.path()).filePath(QStringLiteral("holiday.jpg"));
    QVERIFY(QFile::copy(m_photo, photo));

    PaintingEditorWindow* window = open(1);
    m_desktop.answers = {photo};
    click(window, "Command1");
    // The first dialog of a fresh bench proposes no folder.
    QCOMPARE(m_desktop.dialogs.last().folder, QString()); // nothing remembered yet
    m_desktop.answers = {QDir(sprites.path()).filePath(QStringLiteral("Flowers_large_front_p.bmp"))};
    click(window, "Command3");
    QCOMPARE(m_desktop.dialogs.last().folder, QString());

    // Remembered between runs: a registry of its own, the same settings file.
    delete window;
    WindowRegistry later(m_desktop.services());
    // Opened through the new registry rather than the bench's open().
    PaintingEditorWindow* again = PaintingEditorWindow::show(later, *TemplateCatalogue::byChooserOption(1));
    m_desktop.answers = {std::nullopt, std::nullopt};
    click(again, "Command1");
    QCOMPARE(m_desktop.dialogs.last().folder, photos.path());
    click(again, "Command3");
    QCOMPARE(m_desktop.dialogs.last().folder, sprites.path());
    // A painting new to the player is saved first where the sprites saved last
    // went, not where its photo came from.
    PaintingEditorWindow* other = PaintingEditorWindow::show(later, *TemplateCatalogue::byChooserOption(2));
    m_desktop.answers = {photo, std::nullopt};
    click(other, "Command1");
    click(other, "Command3");
    QCOMPARE(m_desktop.dialogs.last().folder, sprites.path());
    m_desktop.answers = {std::nullopt};
    click(other, "Command1");
    // Its open dialog, in turn, starts in the photo folder.
    QCOMPARE(m_desktop.dialogs.last().folder, photos.path());
    // These windows belong to the local registry and are deleted before it goes out of scope.
    delete again;
    delete other;
}

// Open Sprite starts in the folder where that painting's sprite was last saved. A painting with no
// such folder starts where the last sprite was saved, after which the folder of the sprite opened
// last applies.
void PaintingEditorTest::openSpriteStartsWhereThePaintingsSpritesAre()
{
    QTemporaryDir exported;
    QTemporaryDir elsewhere;
    // Saved once, without Open Sprite: the exported sprite is looked for there.
    PaintingEditorWindow* still = open(1);
    // The first answer saves into the exported folder; the second cancels the Open Sprite dialog.
    m_desktop.answers = {QDir(exported.path()).filePath(QStringLiteral("Flowers_large_front_p.bmp")),
                         std::nullopt};
    click(still, "Command3");
    action(still->destinationMenu(0), "openSpriteAction")->trigger();
    QCOMPARE(m_desktop.dialogs.last().folder, exported.path());

    // Another painting, new to the player, starts near the sprite opened last.
    PaintingEditorWindow* warhol = open(2);
    const QImage own = PaintingChecks::exportedSprite(warhol->record(), 0, qRgb(30, 90, 160));
    const QString sprite = QDir(elsewhere.path()).filePath(QStringLiteral("Warhol_large_front_p.bmp"));
    QVERIFY(own.save(sprite, "BMP"));
    m_desktop.answers = {sprite};
    action(warhol->destinationMenu(0), "openSpriteAction")->trigger();
    // Warhol has no folder of its own, so its first Open Sprite starts where the last sprite was
    // saved, not where any sprite was opened.
    QCOMPARE(m_desktop.dialogs.last().folder, exported.path()); // where the sprite saved last went
    QCOMPARE(warhol->session().destination(0).Image(), own);
    PaintingEditorWindow* third = open(3);
    m_desktop.answers = {std::nullopt};
    action(third->destinationMenu(0), "openSpriteAction")->trigger();
    // Option 3 starts in the folder of the sprite opened last.
    QCOMPARE(m_desktop.dialogs.last().folder, elsewhere.path());
    // The painting saved before keeps its own folder.
    m_desktop.answers = {std::nullopt};
    // Still Life Fruit keeps its own saved folder despite the later openings.
    action(still->destinationMenu(0), "openSpriteAction")->trigger();
    QCOMPARE(m_desktop.dialogs.last().folder, exported.path());
    QVERIFY(m_desktop.errors.isEmpty());
}

// The menu key, Shift+F10 and a right-click each open a box's menu. In the painting's menu, the
// built-in sprite item is disabled while the built-in sprite is shown.
void PaintingEditorTest::theMenuKeyOpensABoxMenu()
{
    PaintingEditorWindow* window = open(12);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* box = child(window, "Picture2");
    box->setFocus();
    // A keyboard-reason context-menu event at the box's centre, as the menu key sends.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, box->rect().center(),
                              box->mapToGlobal(box->rect().center()));
    QCoreApplication::sendEvent(box, &menuKey);
    // QTRY_VERIFY retries while the event loop runs, since the menu may become visible only after
    // the event returns.
    QTRY_VERIFY(window->sourceMenu(0)->isVisible());
    window->sourceMenu(0)->close();
    // Shift+F10 does the same where the keyboard has no menu key.
    QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(window->sourceMenu(0)->isVisible());
    window->sourceMenu(0)->close();
    QWidget* sprite = child(window, "Picture1");
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), sprite->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(sprite, &rightClick);
    QTRY_VERIFY(window->destinationMenu(0)->isVisible());
    // Disabled because the built-in sprite is already the one shown.
    QVERIFY(
        !action(window->destinationMenu(0), "builtInSpriteAction")->isEnabled()); // the built-in one shows
    window->destinationMenu(0)->close();
}

// In each of the three menus, every item needs an ampersand followed by a letter, and no two items
// may share a letter, ignoring case. Then one letter typed into a keyboard-opened menu must choose
// its item and close the menu.
void PaintingEditorTest::menuItemsHaveLettersOfTheirOwn()
{
    PaintingEditorWindow* window = open(8); // Mondrian: one source box, two sprites
    for (QMenu* menu : {window->sourceMenu(0), window->destinationMenu(0), window->destinationMenu(1)}) {
        QString letters;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            // Only the first ampersand of each text is read.
            const qsizetype amp = item->text().indexOf(QLatin1Char('&'));
            // An ampersand at the very end marks no letter, so it fails too.
            QVERIFY2(amp >= 0 && amp + 1 < item->text().size(), qPrintable(item->text()));
            // Lowercased, so "&Crop" and "&copy" would clash.
            const QChar letter = item->text().at(amp + 1).toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(item->text()));
            letters += letter;
        }
    }

    // The letter chooses the item in a menu the keyboard opened.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(child(window, "Picture2"), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(window->sourceMenu(0)->isVisible());
    // C is Crop to Fill's letter, so the fit becomes Crop and the menu closes.
    QTest::keyClick(window->sourceMenu(0), Qt::Key_C);
    QTRY_COMPARE(window->session().fit(0), PaintingSession::Fit::Crop);
    QVERIFY(!window->sourceMenu(0)->isVisible());
}

// Supplies main() for this test class; the .moc include below supplies the Qt meta-object code
// that Q_OBJECT needs.
EASELCRAFT_TEST_MAIN(PaintingEditorTest)
#include "PaintingEditorTest.moc"
