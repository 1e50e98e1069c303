/*
 * Drives each painting editor window through a WindowRegistry built on FakeDesktop, so dialogs
 * answer from a queue and errors are collected instead of shown. init gives every test a fresh
 * registry, a temporary folder and a 640 by 480 JPEG photo; cleanup deletes whatever windows
 * remain. The tests check each template's layout against the drawn plans, and that Create Painting
 * changes only canvas pixels and places each source pixel where the shear formula puts it. They
 * also check Open, Save, Clear, OK and Cancel, including failures and cancels, as well as keyboard
 * order and accessible names.
 */
#include "FakeDesktop.h"
#include "ProgramTestMain.h"
#include "TestSupport.h"
#include "TextFit.h"

#include "painting/PaintingEditorWindow.h"
#include "painting/SkewRenderer.h"
#include "platform/BmpWriter.h"
#include "platform/ImageFiles.h"
#include "platform/PictureBox.h"
#include "platform/WindowRegistry.h"
#include "platform/WindowStyle.h"
#include "templates/TemplateCatalogue.h"
#include "templates/TemplateImages.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using TestSupport::child;
using TestSupport::click;

namespace {

// Gives an empty array for a file that cannot be opened, so a comparison against expected bytes
// fails instead of aborting.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY returns from this helper only, so a failure here is recorded but the calling test
    // goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A photo with four coloured quarters and a diagonal, so that any misplaced,
// mirrored or flipped pixel shows.
QImage testPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    // The right and bottom quarters take width - width / 2, so odd sizes are covered to the last
    // pixel: a width of 301 gives 150 and 151.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 200, 30));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 30, 220));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(240, 240, 240));
    // The pen width scales with the photo: 640 pixels wide gives a 32-pixel line.
    painter.setPen(QPen(QColor(10, 10, 10), width / 20.0));
    painter.drawLine(0, 0, width, height);
    return photo;
}

// The source box as Open Image leaves it, worked out apart from the window: the
// photo covers whatever the box showed before.
PictureImage expectedSource(const SourceBox& box, const QString& photo)
{
    // A box of the source box's size, with the same grey back colour the editor's boxes start
    // with.
    PictureImage source(QSize(box.Width, box.Height), QImage(), qRgb(224, 224, 224));
    source.PaintPicture(LoadPicture(photo, QSize(box.Width, box.Height)));
    return source;
}

QList<QPair<int, int>> changedPixels(const QImage& before, const QImage& after)
{
    // Both images must have the same size; pixels are compared as whole QRgb values, alpha
    // included.
    QList<QPair<int, int>> changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed << QPair<int, int>{x, y};
    return changed;
}

// The pixels of a sprite that the template's placements write.
QSet<QPair<int, int>> canvasOf(const PaintingTemplate& record, int destination)
{
    // Several placements may write to the same destination; the canvas is the union of the pixels
    // of each one.
    QSet<QPair<int, int>> pixels;
    for (const SkewPlacement& p : record.Placements)
        if (record.destinationIndex(p.Destination) == destination)
            pixels.unite(TestSupport::canvasPixels(record, p));
    return pixels;
}

// Each editor's client area, and for the two-part layout the left of the source
// box (L) and the top of the buttons beneath it (T), as the windows were drawn.
struct WindowPlan
{
    const char* caption;
    QSize client;
    // Zero for the layouts other than TwoPart, where these two are not read.
    int L = 0;
    int T = 0;
};

// Templates missing from this table fall back to planOf's default.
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

WindowPlan planOf(const PaintingTemplate& record)
{
    for (const WindowPlan& plan : windowPlans)
        if (QLatin1String(plan.caption) == QLatin1String(record.ChooserCaption))
            return plan;
    // Any template not listed gets a client area of 489 by 449, with L and T at zero.
    return {record.ChooserCaption, {489, 449}};
}

// The colour of source pixel (x, y) in the fixture photo: every pixel of the
// largest box has its own.
QRgb fixtureColour(int x, int y)
{
    // Red grows by two per column and green by one per row, so up to 128 columns and 256 rows give
    // distinct colours before qRgb's 8-bit channels wrap.
    return qRgb(x * 2, y, 200);
}

// A photo twice the box's size in each direction, each box pixel a 2 by 2 block,
// so that stretching it into the box gives exactly fixtureColour.
QImage doubledFixture(QSize box)
{
    QImage photo(box * 2, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, fixtureColour(x / 2, y / 2));
    return photo;
}

// Where a sheared source pixel lands, worked out from the shear factor of 27
// degrees as the game's tool computes it (0.5095249404595796) and rounding to the
// nearest row, not with the program's renderer.
QPoint landing(const SkewPlacement& p, int x, int y)
{
    // Only the sign of SkewAngle is read; it picks the direction of the shear.
    const double t = p.SkewAngle > 0 ? 0.5095249404595796 : -0.5095249404595796;
    // The row is computed in double and narrowed to float before rounding. For example, with a
    // positive angle, DestinationY - SourceY of 10, y of 20 and x of 4, the row is 10 + 20 - 2.038
    // = 27.962, which rounds to 28.
    const float row = float(double(p.DestinationY - p.SourceY) + (double(y) - double(x) * t));
    // Columns only shift by DestinationX - SourceX, so the shear is purely vertical.
    return {p.DestinationX - p.SourceX + x, int(std::floor(double(row) + 0.5))};
}

// The first sprite pixel that does not show the source pixel landing on it, or
// nothing when the painting is where it belongs. Boxes without their own picture
// in `sources` show `fallback`.
QString paintingMismatch(QWidget* window, const PaintingTemplate& record,
                         const QMap<QString, QImage>& sources, const QImage& fallback)
{
    // Counts the compared pixels, so that a run in which nothing lands on any sprite is reported
    // instead of passing.
    int checked = 0;
    for (const SkewPlacement& p : record.Placements) {
        // Any box that is not in sources is compared against fallback, the built-in source image
        // in the tests that call this.
        const QImage source = sources.value(QLatin1String(p.Source), fallback);
        const QImage sprite = TestSupport::child<PictureBox>(window, p.Destination)->Image();
        // The bounds are inclusive, so SourceWidth + 1 columns and SourceHeight + 1 rows are
        // checked.
        for (int x = p.SourceX; x <= p.SourceX + p.SourceWidth; ++x)
            for (int y = p.SourceY; y <= p.SourceY + p.SourceHeight; ++y) {
                const QPoint at = landing(p, x, y);
                // Source pixels sheared outside the sprite are skipped, not counted as mismatches.
                if (!sprite.rect().contains(at))
                    continue;
                if (sprite.pixel(at) != source.pixel(x, y))
                    return QStringLiteral("%1: source %2, %3 does not show at %4, %5")
                        .arg(QLatin1String(p.Destination))
                        .arg(x)
                        .arg(y)
                        .arg(at.x())
                        .arg(at.y());
                ++checked;
            }
    }
    return checked > 0 ? QString() : QStringLiteral("no pixel landed on a sprite");
}

void allTemplateRows()
{
    QTest::addColumn<int>("option");
    // Each row is named by the chooser caption and carries the chooser option that open() looks
    // the template up by.
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        QTest::newRow(record.ChooserCaption) << record.ChooserOption;
}

} // namespace

class PaintingEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowIsBuiltFromItsRecord_data() { allTemplateRows(); }
    void windowIsBuiltFromItsRecord();
    void createWithTheDefaultImagesChangesOnlyTheCanvas_data() { allTemplateRows(); }
    void createWithTheDefaultImagesChangesOnlyTheCanvas();
    void openedImageIsStretchedAndShearedOntoTheSprite_data() { allTemplateRows(); }
    void openedImageIsStretchedAndShearedOntoTheSprite();
    void aNewImageReplacesTheOldPaintingExactly();
    void clearThenSaveWritesTheUnchangedSprite();
    void eachTwoPartSaveWritesOnlyItsOwnBox();
    void flowersWithOnlyTheTopBoxOpened();
    void saveAlwaysProposesTheDefaultName();
    void saveWritesUnderExactlyTheNameGiven_data();
    void saveWritesUnderExactlyTheNameGiven();
    void failedSaveIsReportedAndKeepsTheOldFile();
    void cancelledDialogsChangeNothingAndSayNothing();
    void unreadableImageIsReportedAndTheBoxKept();
    void okAndCancelBothCloseWithoutSaving_data();
    void okAndCancelBothCloseWithoutSaving();
    void eachTemplateHasOneWindow();
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void returnAndEnterPressTheFocusedButton();
    void sameNamedControlsAreToldApartByTheirBox();

private:
    // Goes through the registry, so opening a template twice returns the same window, as
    // eachTemplateHasOneWindow checks.
    PaintingEditorWindow* open(int option) const
    {
        return PaintingEditorWindow::show(*m_registry, *TemplateCatalogue::byChooserOption(option));
    }

    FakeDesktop m_desktop;
    std::unique_ptr<WindowRegistry> m_registry;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_photo;
};

void PaintingEditorTest::init()
{
    // Reset by assignment, so the address that services() captures stays the same while the queues
    // and records start empty for each test.
    m_desktop = FakeDesktop();
    m_registry = std::make_unique<WindowRegistry>(m_desktop.services());
    m_dir = std::make_unique<QTemporaryDir>();
    m_photo = m_dir->filePath(QStringLiteral("photo.jpg"));
    // A JPEG at quality 92, so its colours are close to those of testPhoto but not exactly the
    // same.
    QVERIFY(testPhoto(640, 480).save(m_photo, "JPEG", 92));
}

void PaintingEditorTest::cleanup()
{
    // Windows still open are deleted directly rather than closed, so none outlives the registry or
    // reaches the next test.
    for (const QString& name : m_registry->openWindows())
        delete m_registry->find(name);
    m_registry.reset();
}

void PaintingEditorTest::windowIsBuiltFromItsRecord()
{
    QFETCH(int, option);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    PaintingEditorWindow* window = open(option);
    const QString caption = QLatin1String(record.ChooserCaption);

    const WindowPlan plan = planOf(record);
    QCOMPARE(window->objectName(), QLatin1String(record.WindowName));
    QCOMPARE(window->windowTitle(), QStringLiteral("Easelcraft"));
    // Both the size and the maximum size equal the plan, which shows that the client area is
    // fixed.
    QCOMPARE(window->size(), plan.client);
    QCOMPARE(window->maximumSize(), plan.client);
    QCOMPARE(child<QLabel>(window, "Label1")->text(),
             QStringLiteral("This Painting is known as: ") + QLatin1String(record.ObjectName));
    QCOMPARE(child(window, "Label1")->geometry(), QRect(8, 8, 473, 17));

    // Position and outer size of every control, by layout; picture boxes are their
    // client area plus a 2-pixel border each way.
    QMap<QString, QRect> expected;
    QMap<QString, QString> parents;
    // put records each control's expected geometry together with the object name of its parent
    // widget.
    const auto put = [&](const char* name, const char* parent, QRect rect) {
        expected[name] = rect;
        parents[name] = parent;
    };
    // Only the first source box's size is used, for Picture2 in the layouts below.
    const SourceBox& source = record.SourceBoxes.front();
    switch (record.Layout) {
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
            // Three fixed 23 by 35 source boxes sit at rows 16, 72 and 128, each with its Open
            // Image button beside it; Command2 spans the frame's width below them.
            put("Picture3", "Frame2", {8, 16, 23, 35});
            put("Command7", "Frame2", {56, 16, 137, 25});
            put("Picture2", "Frame2", {8, 72, 23, 35});
            put("Command1", "Frame2", {56, 72, 137, 25});
            put("Picture4", "Frame2", {8, 128, 23, 35});
            put("Command8", "Frame2", {56, 128, 137, 25});
            put("Command2", "Frame2", {8, 184, 185, 25});
        }
        break;
    case LayoutKind::TwoPart: {
        // L and T come from the drawn plans, since the two-part layouts place the source box and
        // its buttons differently for each template.
        const int L = plan.L, T = plan.T;
        put("Frame2", record.WindowName, {8, 32, 171, 473});
        put("Picture2", "Frame2", {L, 16, source.Width + 4, source.Height + 4});
        put("Command1", "Frame2", {8, T, 153, 25});
        put("Command2", "Frame2", {8, T + 32, 153, 25});
        // Only for templates that show the note; the check after the loop also confirms that there
        // is no Label2 otherwise.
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
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QWidget* control = child(window, it.key());
        QCOMPARE(control->geometry(), it.value());
        // Parents are compared by object name, which for the frames is the record's WindowName.
        QCOMPARE(control->parentWidget()->objectName(), parents[it.key()]);
    }
    QCOMPARE(window->findChild<QLabel*>("Label2") != nullptr, record.ShowsOverlapNote);
    QCOMPARE(textThatDoesNotFit(window), QString());

    // The boxes start with their built-in pictures.
    for (const SourceBox& box : record.SourceBoxes) {
        const PictureBox* picture = child<PictureBox>(window, box.BoxName);
        QCOMPARE(picture->Image(), TemplateImages::sourceImage(record));
        QCOMPARE(picture->image().backColour(), qRgb(224, 224, 224));
    }
    // Destination boxes are taken in the record's order, matching the index that sprite() is
    // given.
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        QCOMPARE(child<PictureBox>(window, record.DestinationBoxes[d].BoxName)->Image(),
                 TemplateImages::sprite(record, d));

    // Every editor but the Admiral's shows the window icon.
    const QImage icon = window->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    // The comparison must be true for every window but Admiral's, and false for Admiral's.
    QCOMPARE(icon == TemplateImages::windowIconImage(), caption != QLatin1String("Admiral"));
}

void PaintingEditorTest::createWithTheDefaultImagesChangesOnlyTheCanvas()
{
    QFETCH(int, option);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    PaintingEditorWindow* window = open(option);
    // The sprites as they were before Create, one per destination box, in the record's order.
    QList<QImage> before;
    for (const DestinationBox& box : record.DestinationBoxes)
        before << child<PictureBox>(window, box.BoxName)->Image();
    // Command2 is Create Painting, run here with the built-in source pictures still in every box.
    click(window, "Command2");
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        const QSet<QPair<int, int>> canvas = canvasOf(record, d);
        const QImage after = child<PictureBox>(window, record.DestinationBoxes[d].BoxName)->Image();
        // Any changed pixel outside the union of its placements' canvas pixels fails the test, and
        // the message names its coordinates.
        for (const auto& pixel : changedPixels(before[d], after))
            QVERIFY2(canvas.contains(pixel), qPrintable(QStringLiteral("changed outside the canvas at %1, %2")
                                                            .arg(pixel.first)
                                                            .arg(pixel.second)));
    }
    // The sprites' canvases hold the default paintings in palette colours, most
    // of them exactly; so what shows the painting was made is that every canvas
    // pixel now has the colour of the source pixel that lands on it.
    const QImage source = TemplateImages::sourceImage(record);
    // An empty sources map makes every box use the built-in source image as the fallback.
    QCOMPARE(paintingMismatch(window, record, {}, source), QString());
}

void PaintingEditorTest::openedImageIsStretchedAndShearedOntoTheSprite()
{
    QFETCH(int, option);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    PaintingEditorWindow* window = open(option);
    const SourceBox& box = *record.sourceBox("Picture2"); // what Command1 opens into, in every layout
    const QString photo = m_dir->filePath(QStringLiteral("fixture.bmp"));
    // Saved as BMP, which is lossless, so each pixel survives to be compared exactly.
    QVERIFY(doubledFixture(QSize(box.Width, box.Height)).save(photo, "BMP"));

    // One queued answer, so the open dialog returns this path.
    m_desktop.answers = {photo};
    click(window, "Command1");
    const QImage source = child<PictureBox>(window, box.BoxName)->Image();
    QCOMPARE(source.size(), QSize(box.Width, box.Height));
    // Every box pixel must carry exactly its fixture colour, proving that the 2 by 2 photo was
    // halved with no offset, mirroring or blending.
    for (int y = 0; y < box.Height; ++y)
        for (int x = 0; x < box.Width; ++x)
            QCOMPARE(source.pixel(x, y), fixtureColour(x, y));
    const FileDialogRequest& request = m_desktop.dialogs.last();
    QCOMPARE(request.mode, FileDialogRequest::Mode::Open);
    // The open dialog proposes no file name and offers the four image patterns.
    QCOMPARE(request.fileName, QString());
    QCOMPARE(request.nameFilter, QStringLiteral("Image Files (*.bmp *.gif *.jpg *.jpeg)"));

    click(window, "Command2");
    // Picture2 paints from the opened image, and any other source box from its built-in picture.
    QCOMPARE(paintingMismatch(window, record, {{QLatin1String(box.BoxName), source}},
                              TemplateImages::sourceImage(record)),
             QString());
}

void PaintingEditorTest::aNewImageReplacesTheOldPaintingExactly()
{
    const QString second = m_dir->filePath(QStringLiteral("second.bmp"));
    // Mirrored left to right and 300 by 500, so it differs from the first photo in size, shape and
    // layout.
    QVERIFY(testPhoto(300, 500).mirrored(true, false).save(second, "BMP"));

    PaintingEditorWindow* window = open(17); // Castle 5, two tiles
    // Two answers: the first Open Image takes the photo, and the second takes the mirrored BMP.
    m_desktop.answers = {m_photo, second};
    click(window, "Command1");
    click(window, "Command2");
    const QImage firstTile = child<PictureBox>(window, "Picture1")->Image();
    click(window, "Command2"); // again, unchanged source: the same picture
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), firstTile);
    click(window, "Command1");
    click(window, "Command2");

    // A window that only ever saw the second image.
    PaintingEditorWindow fresh(*m_registry, *TemplateCatalogue::byChooserOption(17));
    m_desktop.answers = {second};
    // Called directly rather than through a click; it takes the queued answer from the dialog all
    // the same.
    fresh.openImage(QStringLiteral("Picture2"));
    fresh.createPainting();
    // Both tiles must match the fresh window exactly, so nothing of the first painting remains
    // under the second.
    for (const char* box : {"Picture1", "Picture3"})
        QCOMPARE(child<PictureBox>(window, box)->Image(), child<PictureBox>(&fresh, box)->Image());
    QVERIFY(child<PictureBox>(window, "Picture1")->Image() != firstTile);
}

void PaintingEditorTest::clearThenSaveWritesTheUnchangedSprite()
{
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(1);
    PaintingEditorWindow* window = open(1);
    // The dialog will answer with the template's default file name inside the temporary folder.
    const QString target = m_dir->filePath(QLatin1String(record.DestinationBoxes[0].DefaultFileName));
    m_desktop.answers = {m_photo, target};
    click(window, "Command1");
    click(window, "Command2");
    const QImage opened = child<PictureBox>(window, "Picture2")->Image();
    // Command6, Clear Painting, restores the built-in sprite.
    click(window, "Command6");
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), opened); // the source box keeps its image
    // Command3 saves the cleared sprite, taking the second queued answer.
    click(window, "Command3");

    const QImage sprite = TemplateImages::sprite(record, 0);
    // The written bytes must equal a 24-bit BMP encoding of the built-in sprite, and reading them
    // back must give the same pixels.
    QCOMPARE(readFile(target), encodeBmp24(sprite));
    QCOMPARE(LoadPicture(target).convertToFormat(QImage::Format_RGB32), sprite);

    // Create after Clear paints the opened image again.
    click(window, "Command2");
    QVERIFY(child<PictureBox>(window, "Picture1")->Image() != sprite);
}

void PaintingEditorTest::eachTwoPartSaveWritesOnlyItsOwnBox()
{
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(8); // Mondrian
    PaintingEditorWindow* window = open(8);
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    click(window, "Command2");

    const QString second = m_dir->filePath(QStringLiteral("tile-2_large_front_p.bmp"));
    m_desktop.answers = {second};
    // Command7 saves the second tile, Picture3, and proposes that tile's default name.
    click(window, "Command7");
    QCOMPARE(m_desktop.dialogs.last().fileName, QStringLiteral("tile-2_large_front_p.bmp"));
    QCOMPARE(m_desktop.dialogs.last().mode, FileDialogRequest::Mode::Save);
    QCOMPARE(m_desktop.dialogs.last().nameFilter, QStringLiteral("BMP (*.bmp)"));
    QCOMPARE(readFile(second), encodeBmp24(child<PictureBox>(window, "Picture3")->Image()));

    const QString first = m_dir->filePath(QStringLiteral("tile-1_large_front_p.bmp"));
    m_desktop.answers = {first};
    click(window, "Command3");
    QCOMPARE(m_desktop.dialogs.last().fileName, QLatin1String(record.DestinationBoxes[0].DefaultFileName));
    QCOMPARE(readFile(first), encodeBmp24(child<PictureBox>(window, "Picture1")->Image()));
    // The two files differ, so each save wrote its own tile rather than the same box twice.
    QVERIFY(readFile(first) != readFile(second));

    // Clear Painting clears both tiles.
    click(window, "Command6");
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), TemplateImages::sprite(record, 0));
    QCOMPARE(child<PictureBox>(window, "Picture3")->Image(), TemplateImages::sprite(record, 1));
}

void PaintingEditorTest::flowersWithOnlyTheTopBoxOpened()
{
    // Option 5 is the three-frame template, whose top source box is Picture3.
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(5);
    PaintingEditorWindow* window = open(5);
    m_desktop.answers = {m_photo};
    click(window, "Command7"); // the top box's Open Image
    click(window, "Command2");

    // The user's picture for Picture3; Picture2 and Picture4 keep the built-in image.
    const PictureImage user = expectedSource(*record.sourceBox("Picture3"), m_photo);
    const PictureImage defaults(TemplateImages::sourceImage(record));
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), defaults.Image());
    QCOMPARE(child<PictureBox>(window, "Picture4")->Image(), defaults.Image());
    PictureImage expected(TemplateImages::sprite(record, 0));
    // The expected sprite is made by running SkewPicBox for each placement over the built-in
    // sprite, taking the user's picture only where the placement's source is Picture3.
    for (const SkewPlacement& p : record.Placements)
        SkewPicBox(QLatin1String(p.Source) == QLatin1String("Picture3") ? user : defaults, expected,
                   p.SkewAngle, p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight, p.DestinationX,
                   p.DestinationY);
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), expected.Image());
    // The top frame shows the user's red quarter: source pixel (2, 12) lands on (31, 140).
    QVERIFY(qRed(child<PictureBox>(window, "Picture1")->Image().pixel(31, 140)) > 150);
}

void PaintingEditorTest::saveAlwaysProposesTheDefaultName()
{
    PaintingEditorWindow* window = open(19); // Admiral
    m_desktop.answers = {m_dir->filePath(QStringLiteral("my own name.bmp"))};
    // The first save answers with a name of the user's own.
    click(window, "Command3");
    // A queued nullopt is a cancel, and the request is still recorded.
    m_desktop.answers = {std::nullopt};
    click(window, "Command3");
    QCOMPARE(m_desktop.dialogs.size(), 2);
    // The second request proposes the default name again, not the name given at the first save.
    QCOMPARE(m_desktop.dialogs[1].fileName, QStringLiteral("Admiral_large_ne_p.bmp"));
    m_desktop.answers = {std::nullopt};
    click(window, "Command7");
    // Command7, the save for the second view, proposes that view's own default name.
    QCOMPARE(m_desktop.dialogs[2].fileName, QStringLiteral("Admiral_large_se_p.bmp"));
}

void PaintingEditorTest::saveWritesUnderExactlyTheNameGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("another extension") << "painting.jpg";
    QTest::newRow("no extension") << "painting";
    // existing.bmp is written by the test beforehand, so this row saves over a file.
    QTest::newRow("over an existing file") << "existing.bmp";
}

void PaintingEditorTest::saveWritesUnderExactlyTheNameGiven()
{
    QFETCH(QString, name);
    writeFile(m_dir->filePath(QStringLiteral("existing.bmp")), "an older sprite");
    PaintingEditorWindow* window = open(3);
    const QString target = m_dir->filePath(name);
    m_desktop.answers = {target};
    click(window, "Command3");
    // Whatever the extension, the file holds BMP bytes under exactly the given name, with no
    // suffix added and no error raised.
    QCOMPARE(readFile(target), encodeBmp24(child<PictureBox>(window, "Picture1")->Image()));
    QVERIFY(m_desktop.errors.isEmpty());
}

void PaintingEditorTest::failedSaveIsReportedAndKeepsTheOldFile()
{
    PaintingEditorWindow* window = open(2);
    const QString target = m_dir->filePath(QStringLiteral("Warhol_large_front_p.bmp"));
    // Stands for a file already in place; the failed save must leave these bytes unchanged.
    writeFile(target, "the sprite the outside tool exported");
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    click(window, "Command2");
    const QImage painting = child<PictureBox>(window, "Picture1")->Image();
    m_desktop.answers = {target};
    {
        // Scoped to this block, so only this one click runs under the 1000-byte limit.
        const TestSupport::FileSizeLimit fullDisk(1000);
        click(window, "Command3");
    }
    // The old content survives the failed write, and the one error message names the file.
    QCOMPARE(readFile(target), QByteArray("the sprite the outside tool exported"));
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY(m_desktop.errors.first().contains(QStringLiteral("Warhol_large_front_p.bmp")));
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), painting);

    // The folder does not exist, so the second failure is reported too, and its message names the
    // folder.
    m_desktop.answers = {m_dir->filePath(QStringLiteral("no such folder/Warhol_large_front_p.bmp"))};
    click(window, "Command3");
    QCOMPARE(m_desktop.errors.size(), 2);
    QVERIFY(m_desktop.errors.last().contains(QStringLiteral("no such folder")));
}

void PaintingEditorTest::cancelledDialogsChangeNothingAndSayNothing()
{
    PaintingEditorWindow* window = open(12);
    const QImage source = child<PictureBox>(window, "Picture2")->Image();
    // Two cancels: one for Open Image and one for Save.
    m_desktop.answers = {std::nullopt, std::nullopt};
    click(window, "Command1");
    click(window, "Command3");
    QCOMPARE(m_desktop.dialogs.size(), 2);
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), source);
    QVERIFY(m_desktop.errors.isEmpty());
    // Only the photo from init is in the folder, so the cancelled save wrote nothing.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files) == QStringList{QStringLiteral("photo.jpg")});
}

void PaintingEditorTest::unreadableImageIsReportedAndTheBoxKept()
{
    PaintingEditorWindow* window = open(4);
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    const QImage opened = child<PictureBox>(window, "Picture2")->Image();

    const QString broken = m_dir->filePath(QStringLiteral("holiday.jpg"));
    // The first 2000 bytes of the JPEG, a file that starts like a photo but ends early.
    writeFile(broken, readFile(m_photo).left(2000));
    m_desktop.answers = {broken};
    click(window, "Command1");
    // The box keeps the image from the first, successful open.
    QCOMPARE(child<PictureBox>(window, "Picture2")->Image(), opened);
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY(m_desktop.errors.first().contains(QStringLiteral("holiday.jpg")));
    QVERIFY(m_desktop.errors.first().contains(QStringLiteral("incomplete")));
}

void PaintingEditorTest::okAndCancelBothCloseWithoutSaving_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("OK") << "Command4";
    QTest::newRow("Cancel") << "Command5";
}

void PaintingEditorTest::okAndCancelBothCloseWithoutSaving()
{
    QFETCH(QString, button);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(20);
    PaintingEditorWindow* window = open(20);
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    click(window, "Command2");
    // Held as a QPointer, so the window's deletion can be observed.
    QPointer<QWidget> watch = window;
    click(window, button);
    // Closing with WA_DeleteOnClose deletes the window through deleteLater, so the posted deferred
    // deletions are sent before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);
    QVERIFY(!m_registry->find(QLatin1String(record.WindowName)));
    QCOMPARE(m_desktop.dialogs.size(), 1); // the open dialog only: nothing was saved

    PaintingEditorWindow* again = open(20);
    // Opening again builds a new window with the built-in sprite and source, so nothing of the
    // closed window's painting was kept.
    QCOMPARE(child<PictureBox>(again, "Picture1")->Image(), TemplateImages::sprite(record, 0));
    QCOMPARE(child<PictureBox>(again, "Picture2")->Image(), TemplateImages::sourceImage(record));
}

void PaintingEditorTest::eachTemplateHasOneWindow()
{
    PaintingEditorWindow* window = open(9);
    m_desktop.answers = {m_photo};
    click(window, "Command1");
    click(window, "Command2");
    const QImage painting = child<PictureBox>(window, "Picture1")->Image();
    // Opening the same template again returns the existing window, with its painting intact.
    QCOMPARE(open(9), window);
    QCOMPARE(child<PictureBox>(window, "Picture1")->Image(), painting);
    // Form11 is the WindowName of option 9's template, and it is the only window registered.
    QCOMPARE(m_registry->openWindows(), QStringList{QStringLiteral("Form11")});
}

void PaintingEditorTest::tabFollowsReadingOrder_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("one frame: Still Life Fruit")
        << 1 << QStringList{"Command1", "Command2", "Command3", "Command6", "Command4", "Command5"};
    QTest::newRow("three frames: Flowers, top to bottom")
        << 5 << QStringList{"Command7", "Command1", "Command8", "Command2",
                            "Command3", "Command6", "Command4", "Command5"};
    // In the two-part layout the two save buttons follow the open buttons, tile 1 before tile 2,
    // and then come Clear, OK and Cancel.
    QTest::newRow("two parts: Mondrian, tile 1 saved before tile 2")
        << 8
        << QStringList{"Command1", "Command2", "Command3", "Command7", "Command6", "Command4", "Command5"};
}

void PaintingEditorTest::tabFollowsReadingOrder()
{
    QFETCH(int, option);
    QFETCH(QStringList, chain);
    PaintingEditorWindow* window = open(option);
    window->activateWindow();
    // Key presses move focus only in an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(window));
    child(window, chain.first())->setFocus();
    QStringList walked{QApplication::focusWidget()->objectName()};
    // One Tab more than the chain's length, so the walk must come back round to the first button.
    for (int i = 1; i <= chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, chain + QStringList{chain.first()}); // and round again
}

void PaintingEditorTest::returnAndEnterPressTheFocusedButton()
{
    PaintingEditorWindow* window = open(8);
    // Three cancels are queued; only two are expected to be used, one by each key press.
    m_desktop.answers = {std::nullopt, std::nullopt, std::nullopt};
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* openImage = child<QPushButton>(window, "Command1");
        QSignalSpy clicked(openImage, &QPushButton::clicked);
        openImage->setFocus();
        QTest::keyClick(openImage, key);
        // Waits up to a second for the clicked signal, letting the event loop deliver it.
        QVERIFY(clicked.wait(1000));
    }
    QCOMPARE(m_desktop.dialogs.size(), 2); // each press showed the open dialog
    // A button that has not the focus is left alone.
    auto* save = child<QPushButton>(window, "Command3");
    QSignalSpy saved(save, &QPushButton::clicked);
    child(window, "Command1")->setFocus();
    // Ctrl+Return sent to the save button, which does not have the focus, must not click it.
    QTest::keyClick(save, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!saved.wait(300));
}

void PaintingEditorTest::sameNamedControlsAreToldApartByTheirBox()
{
    PaintingEditorWindow* flowers = open(5);
    QStringList names;
    for (const char* button : {"Command7", "Command1", "Command8"}) {
        // The three buttons share one caption, so only their accessible names tell them apart.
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
    // The visible caption stays the plain Save Painting; only the accessible name says which view
    // it saves.
    QCOMPARE(child<QPushButton>(soda, "Command7")->text(), QStringLiteral("Save Painting"));
}

EASELCRAFT_TEST_MAIN(PaintingEditorTest)
#include "PaintingEditorTest.moc"
