#include "tests/support/PaintProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/painting/PaintingChecks.h"
#include "tests/ui/EditorBench.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/TextFit.h"
#include "tests/ui/WidgetSupport.h"

#include "imaging/bmp/BmpWriter.h"
#include "painting/SpriteFiles.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/windows/PaintingEditorWindow.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTest>

using TestSupport::action;
using TestSupport::child;
using TestSupport::click;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

constexpr int mondrian = 8;

// The player's export of every zoom, each object in a colour of its own, the
// smaller ones moved by the shift, into the folder given.
void exportEveryZoom(const PaintingTemplate& record, const QString& folder, QPoint shift, bool smaller = true,
                     bool subFolders = false)
{
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        for (const Zoom zoom : allZooms) {
            if (zoom != Zoom::Large && !smaller)
                break;
            QImage sprite =
                PaintingChecks::exportedSprite(record, d, qRgb(20 + 70 * d, 120, 50 * int(zoom)), zoom);
            if (zoom != Zoom::Large) {
                QImage moved(sprite.size(), QImage::Format_RGB32);
                moved.fill(qRgb(255, 255, 0));
                QPainter(&moved).drawImage(shift, sprite);
                sprite = moved;
            }
            const QString name = SpriteFiles::zoomName(
                QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom);
            QDir at(folder);
            if (subFolders) {
                at.mkpath(zoomWord(zoom));
                at.cd(zoomWord(zoom));
            }
            QVERIFY(writeFile(at.filePath(name), encodeBmp24(sprite)));
        }
}

} // namespace

// The editor with the game's smaller zooms: shown beside the large sprites when
// every zoom is painted, the player's own sprites of every zoom found beside
// the large one, and every zoom saved with it.
class EditorZoomsTest : public QObject, private EditorBench
{
    Q_OBJECT

private slots:
    void init() { startBench(); }
    void cleanup() { clearBench(); }

    void theWindowGrowsForTheSmallerZoomsAndNothingMoves_data();
    void theWindowGrowsForTheSmallerZoomsAndNothingMoves();
    void theSmallerZoomsBesideAnOpenedSpriteAreOpenedWithIt_data();
    void theSmallerZoomsBesideAnOpenedSpriteAreOpenedWithIt();
    void everyZoomIsSavedWithTheLargeSprite();
    void aNameWithoutAZoomWordSavesTheLargeSpriteAlone();
};

void EditorZoomsTest::theWindowGrowsForTheSmallerZoomsAndNothingMoves_data()
{
    QTest::addColumn<int>("option");
    QTest::newRow("one sprite: Still Life Fruit") << 1;
    QTest::newRow("three frames: Flowers") << 5;
    QTest::newRow("two tiles: Mondrian") << mondrian;
    QTest::newRow("two views: Admiral") << 19;
}

void EditorZoomsTest::theWindowGrowsForTheSmallerZoomsAndNothingMoves()
{
    QFETCH(int, option);
    PaintingEditorWindow* window = open(option);
    const QSize own = window->record().clientSize;
    QCOMPARE(window->size(), own);
    QMap<QString, QRect> layout;
    for (QWidget* control : window->findChildren<QWidget*>())
        if (control->isVisibleTo(window) && !control->objectName().isEmpty())
            layout.insert(control->objectName(), control->geometry());

    // Checked in the painting's menu, as a player does.
    QMenu* menu = window->destinationMenu(0);
    QVERIFY(!action(menu, "everyZoomAction")->isChecked());
    action(menu, "everyZoomAction")->trigger();
    QVERIFY(window->session().paintsEveryZoom());
    QVERIFY(window->width() > own.width());
    QCOMPARE(window->height(), own.height());
    for (auto control = layout.cbegin(); control != layout.cend(); ++control)
        QCOMPARE(child(window, control.key())->geometry(), control.value());
    for (int d = 0; d < int(window->record().DestinationBoxes.size()); ++d)
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
            auto* box = child<PictureBox>(
                window, zoomWord(zoom) + QLatin1String(window->record().DestinationBoxes[d].BoxName));
            QVERIFY(box->isVisibleTo(window));
            QCOMPARE(box->Image().size(), zoomSpriteSize(zoom)); // at its own size
            QVERIFY(window->rect().contains(box->mapTo(window, box->rect().bottomRight())));
        }
    QCOMPARE(textThatDoesNotFit(window), QString());

    // Unchecked, the window is as it was, to the pixel.
    action(menu, "everyZoomAction")->trigger();
    QCOMPARE(window->size(), own);
    QVERIFY(!child(window, QStringLiteral("zoomFrame"))->isVisibleTo(window));
}

void EditorZoomsTest::theSmallerZoomsBesideAnOpenedSpriteAreOpenedWithIt_data()
{
    QTest::addColumn<bool>("exported");
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<bool>("paintsAll");
    QTest::addColumn<QString>("said"); // empty: nothing
    QTest::newRow("every zoom beside it: every zoom painted")
        << true << false << QPoint() << true << QString();
    QTest::newRow("each zoom in a folder of its own, another export's beside them")
        << true << true << QPoint() << true << QString();
    QTest::newRow("the smaller objects a pixel left: said, and painted there")
        << true << false << QPoint(-1, 0) << true << "lies 1 pixel left from half its large sprite's place";
    QTest::newRow("the large one alone: the large one painted")
        << false << false << QPoint() << false << QString();
}

void EditorZoomsTest::theSmallerZoomsBesideAnOpenedSpriteAreOpenedWithIt()
{
    QFETCH(bool, exported);
    QFETCH(bool, subFolders);
    QFETCH(QPoint, shift);
    QFETCH(bool, paintsAll);
    QFETCH(QString, said);
    PaintingEditorWindow* window = open(mondrian);
    const QString exportFolder = m_dir->filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkdir(exportFolder));
    exportEveryZoom(window->record(), exportFolder, shift, exported, subFolders);
    if (subFolders) {
        // Another object's export in a folder beside, listed first: passed over.
        QVERIFY(QDir(exportFolder).mkdir(QStringLiteral("an older export")));
        for (const char* name : {"tile-1_medium_front_p.bmp", "tile-2_medium_front_p.bmp"})
            QVERIFY(writeFile(
                QDir(exportFolder).filePath(QStringLiteral("an older export/") + QLatin1String(name)),
                encodeBmp24(
                    TemplateImages::sprite(*TemplateCatalogue::byChooserOption(19), 0, Zoom::Medium))));
    }
    const QString largeFolder =
        subFolders ? QDir(exportFolder).filePath(QStringLiteral("large")) : exportFolder;
    for (int d = 0; d < 2; ++d) {
        m_desktop.answers = {
            QDir(largeFolder).filePath(QLatin1String(window->record().DestinationBoxes[d].DefaultFileName))};
        action(window->destinationMenu(d), "openSpriteAction")->trigger();
    }
    if (subFolders)
        QCOMPARE(window->session().spriteFile(0, Zoom::Medium),
                 QDir(exportFolder).filePath(QStringLiteral("medium/tile-1_medium_front_p.bmp")));
    QCOMPARE(window->session().paintsEveryZoom(), paintsAll);
    QCOMPARE(action(window->destinationMenu(1), "everyZoomAction")->isChecked(), paintsAll);
    QCOMPARE(child(window, QStringLiteral("zoomFrame"))->isVisibleTo(window), paintsAll);
    for (int d = 0; d < 2; ++d)
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
            QCOMPARE(window->session().ownSprite(d, zoom), exported);
            QCOMPARE(window->session().spriteShift(d, zoom), shift);
        }
    if (said.isEmpty())
        QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));
    else
        QVERIFY2(m_desktop.errors.size() == 2 && m_desktop.errors.last().contains(said),
                 qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));

    // With the player's large sprites alone, every zoom would go onto the
    // built-in smaller ones under the player's names: it is refused, saying why.
    if (!exported) {
        action(window->destinationMenu(0), "everyZoomAction")->trigger();
        QVERIFY(!window->session().paintsEveryZoom());
        QVERIFY(!action(window->destinationMenu(0), "everyZoomAction")->isChecked());
        QVERIFY2(m_desktop.errors.last().contains(
                     QStringLiteral("its medium and small sprites are not beside it")),
                 qPrintable(m_desktop.errors.last()));
    }
}

// Saved back into the export, every zoom goes back into the file it came
// from, all of them or none, with the bytes easelcraft-paint writes.
void EditorZoomsTest::everyZoomIsSavedWithTheLargeSprite()
{
    PaintingEditorWindow* window = open(mondrian);
    const QString byWindow = m_dir->filePath(QStringLiteral("window"));
    const QString byCommand = m_dir->filePath(QStringLiteral("command"));
    QVERIFY(QDir().mkdir(byWindow) && QDir().mkdir(byCommand));
    exportEveryZoom(window->record(), byWindow, QPoint(1, 1));
    exportEveryZoom(window->record(), byCommand, QPoint(1, 1));
    for (int d = 0; d < 2; ++d) {
        m_desktop.answers = {
            QDir(byWindow).filePath(QLatin1String(window->record().DestinationBoxes[d].DefaultFileName))};
        action(window->destinationMenu(d), "openSpriteAction")->trigger();
    }
    m_desktop.answers = {m_photo};
    click(window, QStringLiteral("Command1"));
    click(window, QStringLiteral("Command2"));
    m_desktop.errors.clear();
    for (int d = 0; d < 2; ++d) {
        m_desktop.answers = {
            QDir(byWindow).filePath(QLatin1String(window->record().DestinationBoxes[d].DefaultFileName))};
        click(window, d == 0 ? QStringLiteral("Command3") : QStringLiteral("Command7"));
    }
    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));
    QVERIFY(!window->session().unsaved(0) && !window->session().unsaved(1));

    const PaintProcess::Outcome painted = PaintProcess::run({"Mondrian", m_photo, "--onto", byCommand});
    QVERIFY2(painted.exitCode == 0, qPrintable(painted.err));
    QCOMPARE(QDir(byWindow).entryList(QDir::Files), QDir(byCommand).entryList(QDir::Files));
    QCOMPARE(QDir(byWindow).entryList(QDir::Files).size(), 6);
    for (const QString& name : QDir(byWindow).entryList(QDir::Files))
        QVERIFY2(readFile(QDir(byWindow).filePath(name)) == readFile(QDir(byCommand).filePath(name)),
                 qPrintable(name));
}

void EditorZoomsTest::aNameWithoutAZoomWordSavesTheLargeSpriteAlone()
{
    PaintingEditorWindow* window = open(1);
    window->setPaintsEveryZoom(true);
    click(window, QStringLiteral("Command2"));
    m_desktop.answers = {m_dir->filePath(QStringLiteral("my painting.bmp"))};
    click(window, QStringLiteral("Command3"));
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.bmp")}), QStringList{"my painting.bmp"});
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY2(m_desktop.errors.first().contains(QStringLiteral("Only the large sprite was saved")) &&
                 m_desktop.errors.first().contains(QStringLiteral("Flowers_large_front_p.bmp")),
             qPrintable(m_desktop.errors.first()));
    QVERIFY(window->session().unsaved(0)); // the smaller zooms are still to be saved

    m_desktop.answers = {m_dir->filePath(QStringLiteral("Flowers_large_front_p.bmp"))};
    click(window, QStringLiteral("Command3"));
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.bmp")}),
             QStringList({"Flowers_large_front_p.bmp", "Flowers_medium_front_p.bmp",
                          "Flowers_small_front_p.bmp", "my painting.bmp"}));
    QVERIFY(!window->session().unsaved(0));
}

EASELCRAFT_TEST_MAIN(EditorZoomsTest)
#include "EditorZoomsTest.moc"
