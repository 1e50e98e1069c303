/*
 * Checks the static TemplateCatalogue of 24 painting templates for consistency: chooser order,
 * lookups by option and window name, the box names each layout uses, and placements that name
 * their own record's boxes and read inside them. It also renders placements with SkewPicBox and
 * PaintingChecks::canvasPixels to show where they write: inside the sprite, with two-tile
 * paintings continuing across the wall-tile border and Flowers' frames stacked in listed order.
 * The default sprite file names are matched against the outside tool's naming pattern. The tests
 * only read the catalogue.
 */
#include "painting/TemplateCatalogue.h"
#include "tests/support/painting/PaintingChecks.h"

#include "painting/SkewRenderer.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QString text(const char* value)
{
    // Catalogue strings are char pointers. Converting them to QString lets them be compared by
    // content and kept in sets and lists.
    return QString::fromLatin1(value);
}

bool isTwoTile(const PaintingTemplate& record)
{
    // Two-view templates give their second placement -27 degrees, so a positive second angle marks
    // the two-tile paintings among the two-part layouts.
    return record.Layout == LayoutKind::TwoPart && record.Placements[1].SkewAngle > 0;
}

} // namespace

class TemplateCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void holdsTwentyFourRecordsInChooserOrder();
    void lookupsFindTheirRecord_data();
    void lookupsFindTheirRecord();
    void layoutsHaveTheirBoxes();
    void placementsNameBoxesOfTheirOwnRecord();
    void sourceRectanglesLieInsideTheirBoxes();
    void twoTileAndTwoViewTemplatesAreTold();
    void secondTileIsTheFirstMovedLeftAndDown();
    void everyPlacementLandsInsideItsSprite();
    void flowersFramesStackAsItsBoxesAreListed();
    void proposedFileNamesAreTheOutsideToolsOwn();
};

void TemplateCatalogueTest::holdsTwentyFourRecordsInChooserOrder()
{
    const auto& records = TemplateCatalogue::all();
    // all() has size_t size, hence the unsigned 24u.
    QCOMPARE(records.size(), 24u);
    QSet<QString> windows;
    QSet<QString> assets;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Options are 1-based and follow the catalogue order, so record i has option i + 1.
        QCOMPARE(records[i].ChooserOption, int(i) + 1);
        windows.insert(text(records[i].WindowName));
        assets.insert(text(records[i].assetName));
        QVERIFY(text(records[i].ObjectName).contains(QStringLiteral(" - Painting - ")));
    }
    // Sets drop duplicates, so a size of 24 proves every window name and asset name is distinct.
    QCOMPARE(windows.size(), 24);
    QCOMPARE(assets.size(), 24);
}

void TemplateCatalogueTest::lookupsFindTheirRecord_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");

    QTest::newRow("option 1") << 1 << "Form1"
                              << "Still Life Fruit";
    // Window names do not follow option numbers, so each row pins a pairing, for example option 7
    // with Form10.
    QTest::newRow("option 5 is the only three-frame template") << 5 << "Form6"
                                                               << "Flowers";
    QTest::newRow("option 7 opens Form10, not Form7") << 7 << "Form10"
                                                      << "Retro 1";
    QTest::newRow("option 8 opens Form14") << 8 << "Form14"
                                           << "Mondrian";
    QTest::newRow("option 12 opens Form8") << 12 << "Form8"
                                           << "Cafe - Poster";
    QTest::newRow("option 22 opens Form27") << 22 << "Form27"
                                            << "Navajo Rug";
    QTest::newRow("option 24") << 24 << "Form26"
                               << "Neon";
}

void TemplateCatalogueTest::lookupsFindTheirRecord()
{
    QFETCH(int, option);
    QFETCH(QString, window);
    QFETCH(QString, caption);

    const PaintingTemplate* record = TemplateCatalogue::byChooserOption(option);
    QVERIFY(record);
    QCOMPARE(text(record->WindowName), window);
    QCOMPARE(text(record->ChooserCaption), caption);
    // The window-name lookup must return the same record pointer as the option lookup.
    QCOMPARE(TemplateCatalogue::byWindowName(window), record);
    // Options run from 1 to 24, so 0 and 25 give null. No record uses Form2.
    QVERIFY(!TemplateCatalogue::byChooserOption(0));
    QVERIFY(!TemplateCatalogue::byChooserOption(25));
    QVERIFY(!TemplateCatalogue::byWindowName(QStringLiteral("Form2")));
}

void TemplateCatalogueTest::layoutsHaveTheirBoxes()
{
    // QMap starts each count at 0 on the first increment.
    QMap<LayoutKind, int> counts;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        ++counts[record.Layout];
        QStringList sources;
        for (const SourceBox& box : record.SourceBoxes)
            sources << text(box.BoxName);
        QStringList destinations;
        for (const DestinationBox& box : record.DestinationBoxes)
            destinations << text(box.BoxName);
        // The names are compared as ordered lists, so each layout's box order is fixed as well.
        // Flowers' listed order is what flowersFramesStackAsItsBoxesAreListed relies on.
        switch (record.Layout) {
        case LayoutKind::SingleFrame:
            QCOMPARE(sources, QStringList({"Picture2"}));
            QCOMPARE(destinations, QStringList({"Picture1"}));
            break;
        case LayoutKind::ThreeFrame:
            QCOMPARE(sources, QStringList({"Picture3", "Picture2", "Picture4"}));
            QCOMPARE(destinations, QStringList({"Picture1"}));
            break;
        case LayoutKind::TwoPart:
            QCOMPARE(sources, QStringList({"Picture2"}));
            QCOMPARE(destinations, QStringList({"Picture1", "Picture3"}));
            break;
        }
    }
    // 13 + 1 + 10 accounts for all 24 records.
    QCOMPARE(counts[LayoutKind::SingleFrame], 13);
    QCOMPARE(counts[LayoutKind::ThreeFrame], 1);
    QCOMPARE(counts[LayoutKind::TwoPart], 10);
}

void TemplateCatalogueTest::placementsNameBoxesOfTheirOwnRecord()
{
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        QSet<QString> sourcesUsed;
        QSet<QString> destinationsUsed;
        for (const SkewPlacement& placement : record.Placements) {
            // sourceBox answers null, and destinationIndex a negative index, for a name the record
            // does not hold.
            QVERIFY2(record.sourceBox(placement.Source), record.ChooserCaption);
            QVERIFY2(record.destinationIndex(placement.Destination) >= 0, record.ChooserCaption);
            sourcesUsed.insert(text(placement.Source));
            destinationsUsed.insert(text(placement.Destination));
        }
        // Equal sizes mean every box of the record is used by at least one placement.
        QCOMPARE(sourcesUsed.size(), qsizetype(record.SourceBoxes.size()));
        QCOMPARE(destinationsUsed.size(), qsizetype(record.DestinationBoxes.size()));
    }
}

// Every placement reads the whole width of its box from its top left, and never
// a row below it: a rectangle past the box would shear the box's grey back
// colour into the painting.
void TemplateCatalogueTest::sourceRectanglesLieInsideTheirBoxes()
{
    int placements = 0;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        for (const SkewPlacement& placement : record.Placements) {
            const SourceBox* box = record.sourceBox(placement.Source);
            ++placements;
            QVERIFY2(placement.SourceX == 0 && placement.SourceY == 0, record.ChooserCaption);
            // SourceWidth is a span, so span + 1 equal to the box width reads the full width. The
            // height may stop short of the box but never pass it.
            QVERIFY2(placement.SourceWidth + 1 == box->Width, record.ChooserCaption);
            QVERIFY2(placement.SourceHeight >= 0 && placement.SourceHeight + 1 <= box->Height,
                     record.ChooserCaption);
        }
    }
    // 13 single-frame placements, 3 for Flowers and 2 for each of the 10 two-part templates make
    // 36.
    QCOMPARE(placements, 36);
}

void TemplateCatalogueTest::twoTileAndTwoViewTemplatesAreTold()
{
    QStringList twoTile;
    QStringList twoView;
    int negativeAngles = 0;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        for (const SkewPlacement& placement : record.Placements)
            negativeAngles += placement.SkewAngle < 0;
        // The overlap note is shown exactly for two-tile paintings.
        QCOMPARE(record.ShowsOverlapNote, isTwoTile(record));
        if (isTwoTile(record)) {
            twoTile << text(record.ChooserCaption);
            // The second tile starts left of the sprite, so SkewPicBox drops its first columns.
            QVERIFY(record.Placements[1].DestinationX < 0);
        } else if (record.Layout == LayoutKind::TwoPart) {
            twoView << text(record.ChooserCaption);
            QCOMPARE(record.Placements[0].SkewAngle, 27.0f);
            QCOMPARE(record.Placements[1].SkewAngle, -27.0f);
            // The two views are named ne for the +27 degree sprite and se for the -27 degree one.
            QVERIFY(text(record.DestinationBoxes[0].DefaultFileName).endsWith("_large_ne_p.bmp"));
            QVERIFY(text(record.DestinationBoxes[1].DefaultFileName).endsWith("_large_se_p.bmp"));
        }
    }
    // Both lists come out in chooser order, since all() is iterated in order.
    QCOMPARE(twoTile, QStringList({"Mondrian", "Vegas2", "Castle 5", "Pet Store - Large", "Retro 2",
                                   "Black Light", "Neon"}));
    QCOMPARE(twoView, QStringList({"M Abstract", "Admiral", "Soda"}));
    // One negative angle for each of the three two-view templates.
    QCOMPARE(negativeAngles, 3);
}

// A painting across two wall tiles goes on in tile 2 where it leaves tile 1.
// The game draws the next tile of a wall 64 pixels across and 32 down from the
// first: rendered, tile 2's first column shows the source column that crosses
// that border in tile 1 (the game's own rounding may put it a column off),
// and nothing of the columns before it.
void TemplateCatalogueTest::secondTileIsTheFirstMovedLeftAndDown()
{
    int twoTile = 0;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        if (!isTwoTile(record))
            continue;
        ++twoTile;
        const QString caption = text(record.ChooserCaption);
        const SkewPlacement& first = record.Placements[0];
        const SkewPlacement& second = record.Placements[1];
        QCOMPARE(second.SkewAngle, first.SkewAngle);
        // The second tile sits 32 rows below the first, within one pixel of rounding.
        QVERIFY2(qAbs(second.DestinationY - (first.DestinationY + 32)) <= 1, qPrintable(caption));
        const SourceBox* box = record.sourceBox(second.Source);
        // Each source column in a colour of its own, told back by its red.
        QImage columns(box->Width, box->Height, QImage::Format_RGB32);
        for (int x = 0; x < box->Width; ++x)
            for (int y = 0; y < box->Height; ++y)
                columns.setPixel(x, y, qRgb(x, 128, 128));
        QImage white(136, 384, QImage::Format_RGB32);
        white.fill(Qt::white);
        PictureImage tile(white);
        SkewPicBox(PictureImage(columns), tile, second.SkewAngle, second.SourceX, second.SourceY,
                   second.SourceWidth, second.SourceHeight, second.DestinationX, second.DestinationY);
        QSet<int> shownInColumn0;
        for (int y = 0; y < 384; ++y)
            if (tile.Image().pixel(0, y) != qRgb(255, 255, 255))
                shownInColumn0 << qRed(tile.Image().pixel(0, y));
        // Exactly one source column may show in sprite column 0, because SkewPicBox writes each
        // destination column from a single source column.
        QCOMPARE(shownInColumn0.size(), 1);
        // For example, with first.DestinationX 11, tile 1's x = 64 shows source column 53, so tile
        // 2's column 0 must show 52, 53 or 54.
        const int crossing = 64 - first.DestinationX; // the source column at tile 1's x = 64
        QVERIFY2(
            qAbs(*shownInColumn0.begin() - crossing) <= 1,
            qPrintable(QStringLiteral("%1: tile 2 starts with column %2, tile 1 crosses the border at %3")
                           .arg(caption)
                           .arg(*shownInColumn0.begin())
                           .arg(crossing)));
    }
    QCOMPARE(twoTile, 7);
}

void TemplateCatalogueTest::everyPlacementLandsInsideItsSprite()
{
    // Run every placement onto an empty sprite and see where it writes.
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        for (const SkewPlacement& placement : record.Placements) {
            QRect written;
            // The pixels come back as a set, so a pixel written twice would be counted once and
            // fail the count below.
            const QSet<QPair<int, int>> canvas = PaintingChecks::canvasPixels(record, placement);
            for (const auto& [x, y] : canvas)
                written |= QRect(x, y, 1, 1);
            const int pixels = int(canvas.size());
            // Columns left of the sprite are dropped. For example, a span of 82 at DestinationX
            // -35 writes 83 - 35 = 48 columns.
            const int columns = placement.SourceWidth + 1 + std::min(placement.DestinationX, 0);
            QCOMPARE(pixels, columns * (placement.SourceHeight + 1));
            // Every written pixel lies within columns 0 to 130 and rows 74 to 360 of the 136 by
            // 384 sprite.
            QVERIFY2(QRect(QPoint(0, 74), QPoint(130, 360)).contains(written), record.ChooserCaption);
            // The leftmost written column is the destination X, or 0 when the placement starts
            // left of the sprite.
            QCOMPARE(written.left(), std::max(placement.DestinationX, 0));
        }
    }
}

// The batch command takes Flowers' three pictures top to bottom, in the order
// its source boxes are listed: each box's frame lies below the one before, in
// one column of frames that do not overlap.
void TemplateCatalogueTest::flowersFramesStackAsItsBoxesAreListed()
{
    // Option 5 is Flowers, the only three-frame template.
    const PaintingTemplate* flowers = TemplateCatalogue::byChooserOption(5);
    QCOMPARE(flowers->Layout, LayoutKind::ThreeFrame);
    QCOMPARE(flowers->Placements.size(), flowers->SourceBoxes.size());
    const SkewPlacement* above = nullptr;
    for (const SourceBox& box : flowers->SourceBoxes) {
        // Finds the placement that reads this box, comparing names by content rather than by
        // pointer.
        const auto reads =
            std::find_if(flowers->Placements.begin(), flowers->Placements.end(),
                         [&box](const SkewPlacement& p) { return text(p.Source) == text(box.BoxName); });
        QVERIFY2(reads != flowers->Placements.end(), box.BoxName);
        QCOMPARE(text(reads->Destination), QStringLiteral("Picture1"));
        if (above) {
            QCOMPARE(reads->DestinationX, above->DestinationX);
            // Each frame's top lies below the previous frame's last source row, so the frames
            // stack without overlapping.
            QVERIFY2(reads->DestinationY > above->DestinationY + above->SourceHeight, box.BoxName);
        }
        // Points into the catalogue, which the test never changes, so the pointer stays valid for
        // the next box.
        above = &*reads;
    }
}

// The outside tool names an object's sprites OBJECT_large_VIEW_p.bmp: the
// front view, or ne and se for an object drawn in two views. A painting across
// two wall tiles is two objects, a sprite each.
void TemplateCatalogueTest::proposedFileNamesAreTheOutsideToolsOwn()
{
    // The object part allows letters, digits and hyphens. The view is front, ne or se.
    const QRegularExpression name(QStringLiteral("^([A-Za-z0-9-]+)_large_(front|ne|se)_p\\.bmp$"));
    QMap<QString, QStringList> proposedBy;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        QStringList objects, views;
        for (const DestinationBox& box : record.DestinationBoxes) {
            const QRegularExpressionMatch match = name.match(text(box.DefaultFileName));
            QVERIFY2(match.hasMatch(), box.DefaultFileName);
            objects << match.captured(1);
            views << match.captured(2);
            // Records which templates propose each file name, so that names shared between
            // templates can be found afterwards.
            proposedBy[text(box.DefaultFileName)] << text(record.ChooserCaption);
        }
        if (isTwoTile(record)) {
            QCOMPARE(views, QStringList({"front", "front"}));
            // Two tiles are two objects, so their object names must differ.
            QVERIFY2(objects[0] != objects[1], record.ChooserCaption);
        } else if (record.Layout == LayoutKind::TwoPart) {
            QCOMPARE(views, QStringList({"ne", "se"}));
            // Two views are one object, so both sprites share its name.
            QCOMPARE(objects[0], objects[1]);
        } else {
            QCOMPARE(views, QStringList({"front"}));
        }
    }
    // Still Life Fruit is the outside tool's Flowers object, as the Flowers
    // painting is; every other sprite has a name of its own.
    for (auto proposed = proposedBy.cbegin(); proposed != proposedBy.cend(); ++proposed)
        if (proposed.value().size() > 1) {
            // Flowers_large_front_p.bmp is the only name proposed by more than one template.
            QCOMPARE(proposed.key(), QStringLiteral("Flowers_large_front_p.bmp"));
            // Still Life Fruit (option 1) comes before Flowers (option 5) because the catalogue is
            // iterated in chooser order.
            QCOMPARE(proposed.value(), QStringList({"Still Life Fruit", "Flowers"}));
        }
}

QTEST_GUILESS_MAIN(TemplateCatalogueTest)
#include "TemplateCatalogueTest.moc"
