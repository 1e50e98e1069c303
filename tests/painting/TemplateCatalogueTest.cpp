#include "painting/TemplateCatalogue.h"
#include "tests/support/painting/PaintingChecks.h"

#include "painting/SkewRenderer.h"

#include <QSet>
#include <QTest>

#include <cmath>
#include <cstring>

namespace {

QString text(const char* value)
{
    return QString::fromLatin1(value);
}

bool isTwoTile(const PaintingTemplate& record)
{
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
    void flowersRunsItsPlacementsInCatalogueOrder();
    void proposedFileNamesAreTheOutsideToolsOwn();
};

void TemplateCatalogueTest::holdsTwentyFourRecordsInChooserOrder()
{
    const auto& records = TemplateCatalogue::all();
    QCOMPARE(records.size(), 24u);
    QSet<QString> windows;
    QSet<QString> assets;
    for (std::size_t i = 0; i < records.size(); ++i) {
        QCOMPARE(records[i].ChooserOption, int(i) + 1);
        windows.insert(text(records[i].WindowName));
        assets.insert(text(records[i].assetName));
        QVERIFY(text(records[i].ObjectName).contains(QStringLiteral(" - Painting - ")));
    }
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
    QCOMPARE(TemplateCatalogue::byWindowName(window), record);
    QVERIFY(!TemplateCatalogue::byChooserOption(0));
    QVERIFY(!TemplateCatalogue::byChooserOption(25));
    QVERIFY(!TemplateCatalogue::byWindowName(QStringLiteral("Form2")));
}

void TemplateCatalogueTest::layoutsHaveTheirBoxes()
{
    QMap<LayoutKind, int> counts;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        ++counts[record.Layout];
        QStringList sources;
        for (const SourceBox& box : record.SourceBoxes)
            sources << text(box.BoxName);
        QStringList destinations;
        for (const DestinationBox& box : record.DestinationBoxes)
            destinations << text(box.BoxName);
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
            QVERIFY2(record.sourceBox(placement.Source), record.ChooserCaption);
            QVERIFY2(record.destinationIndex(placement.Destination) >= 0, record.ChooserCaption);
            sourcesUsed.insert(text(placement.Source));
            destinationsUsed.insert(text(placement.Destination));
        }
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
            QVERIFY2(placement.SourceWidth + 1 == box->Width, record.ChooserCaption);
            QVERIFY2(placement.SourceHeight >= 0 && placement.SourceHeight + 1 <= box->Height,
                     record.ChooserCaption);
        }
    }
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
        QCOMPARE(record.ShowsOverlapNote, isTwoTile(record));
        if (isTwoTile(record)) {
            twoTile << text(record.ChooserCaption);
            QVERIFY(record.Placements[1].DestinationX < 0);
        } else if (record.Layout == LayoutKind::TwoPart) {
            twoView << text(record.ChooserCaption);
            QCOMPARE(record.Placements[0].SkewAngle, 27.0f);
            QCOMPARE(record.Placements[1].SkewAngle, -27.0f);
            QVERIFY(text(record.DestinationBoxes[0].DefaultFileName).endsWith("_large_ne_p.bmp"));
            QVERIFY(text(record.DestinationBoxes[1].DefaultFileName).endsWith("_large_se_p.bmp"));
        }
    }
    QCOMPARE(twoTile, QStringList({"Mondrian", "Vegas2", "Castle 5", "Pet Store - Large", "Retro 2",
                                   "Black Light", "Neon"}));
    QCOMPARE(twoView, QStringList({"M Abstract", "Admiral", "Soda"}));
    QCOMPARE(negativeAngles, 3);
}

// A painting across two wall tiles goes on in tile 2 where it leaves tile 1:
// rendered, tile 2's first column shows the source column that the game's next
// tile starts with, and nothing of the columns before it.
void TemplateCatalogueTest::secondTileIsTheFirstMovedLeftAndDown()
{
    const QMap<QString, int> firstColumnOfTile2 = {
        {"Mondrian", 35}, {"Vegas2", 23},      {"Castle 5", 44}, {"Pet Store - Large", 54},
        {"Retro 2", 42},  {"Black Light", 18}, {"Neon", 50}};
    int twoTile = 0;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        if (!isTwoTile(record))
            continue;
        ++twoTile;
        const QString caption = text(record.ChooserCaption);
        const SkewPlacement& second = record.Placements[1];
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
        QCOMPARE(shownInColumn0, QSet<int>{firstColumnOfTile2[caption]});
    }
    QCOMPARE(twoTile, 7);
}

void TemplateCatalogueTest::everyPlacementLandsInsideItsSprite()
{
    // Run every placement onto an empty sprite and see where it writes.
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        for (const SkewPlacement& placement : record.Placements) {
            QRect written;
            const QSet<QPair<int, int>> canvas = PaintingChecks::canvasPixels(record, placement);
            for (const auto& [x, y] : canvas)
                written |= QRect(x, y, 1, 1);
            const int pixels = int(canvas.size());
            const int columns = placement.SourceWidth + 1 + std::min(placement.DestinationX, 0);
            QCOMPARE(pixels, columns * (placement.SourceHeight + 1));
            QVERIFY2(QRect(QPoint(0, 74), QPoint(130, 360)).contains(written), record.ChooserCaption);
            QCOMPARE(written.left(), std::max(placement.DestinationX, 0));
        }
    }
}

void TemplateCatalogueTest::flowersRunsItsPlacementsInCatalogueOrder()
{
    const PaintingTemplate* flowers = TemplateCatalogue::byChooserOption(5);
    QCOMPARE(flowers->Layout, LayoutKind::ThreeFrame);
    QStringList order;
    QList<int> rows;
    for (const SkewPlacement& placement : flowers->Placements) {
        order << text(placement.Source);
        rows << placement.DestinationY;
        QCOMPARE(text(placement.Destination), QStringLiteral("Picture1"));
    }
    QCOMPARE(order, QStringList({"Picture2", "Picture3", "Picture4"}));
    QCOMPARE(rows, QList<int>({167, 129, 204}));
}

void TemplateCatalogueTest::proposedFileNamesAreTheOutsideToolsOwn()
{
    QMap<QString, QStringList> proposedBy;
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        for (const DestinationBox& box : record.DestinationBoxes) {
            proposedBy[text(box.DefaultFileName)] << text(record.ChooserCaption);
            QVERIFY(text(box.DefaultFileName).endsWith(QStringLiteral("_p.bmp")));
        }
    QCOMPARE(proposedBy.size(), 33); // 34 sprites, one name shared
    QCOMPARE(proposedBy["Flowers_large_front_p.bmp"], QStringList({"Still Life Fruit", "Flowers"}));
    QCOMPARE(proposedBy["Vegas-2_large_front_p.bmp"], QStringList({"Retro 1"}));
    QCOMPARE(proposedBy["Vegas-2-tile-1_large_front_p.bmp"], QStringList({"Vegas2"}));
    QCOMPARE(proposedBy["Vegas-2-tile-2_large_front_p.bmp"], QStringList({"Vegas2"}));
    QCOMPARE(proposedBy["tile-1_large_ne_p.bmp"], QStringList({"M Abstract"}));
    QCOMPARE(proposedBy["tile-1_large_se_p.bmp"], QStringList({"M Abstract"}));
    QCOMPARE(proposedBy["tile-1_large_front_p.bmp"], QStringList({"Mondrian"}));
    QCOMPARE(proposedBy["tile-2_large_front_p.bmp"], QStringList({"Mondrian"}));
}

QTEST_GUILESS_MAIN(TemplateCatalogueTest)
#include "TemplateCatalogueTest.moc"
