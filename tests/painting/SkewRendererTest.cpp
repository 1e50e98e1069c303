/*
 * Tests SkewPicBox, which copies a rectangle of one PictureImage into another while shearing it
 * vertically. Each pixel moves up by its absolute source column times skewFactor(angle), and its
 * row is rounded to the nearest whole row. The source width and height are spans, not counts: a
 * span of N draws N+1 columns or rows, and a negative span draws nothing. Every test draws onto a
 * fresh 136 by 384 sprite of one background colour. It then counts the changed pixels to prove
 * each source pixel lands exactly once, with columns left of the sprite and reads outside the
 * source dropped.
 */
#include "painting/SkewRenderer.h"

#include <QTest>

#include <cmath>
#include <cstring>

namespace {

// Any sprite pixel not of this colour was written by SkewPicBox.
constexpr QRgb background = qRgb(255, 255, 0);

// Every source pixel gets a colour of its own, so where it landed can be found.
PictureImage numberedSource(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 7));
    return PictureImage(image);
}

PictureImage blankSprite()
{
    QImage image(136, 384, QImage::Format_RGB32);
    image.fill(background);
    return PictureImage(image);
}

int changedPixels(const PictureImage& picture)
{
    int changed = 0;
    for (int y = 0; y < picture.ScaleHeight(); ++y)
        for (int x = 0; x < picture.ScaleWidth(); ++x)
            changed += picture.GetPixel(x, y) != toOleColour(background);
    return changed;
}

} // namespace

class SkewRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void angleIsTakenFromTheToolsOwnPi();
    void sourcePixelsLandWhereTheShearPutsThem_data();
    void sourcePixelsLandWhereTheShearPutsThem();
    void zeroAngleCopiesUnsheared();
    void spansSelectHowManyColumnsAndRowsAreDrawn_data();
    void spansSelectHowManyColumnsAndRowsAreDrawn();
    void columnsLeftOfTheDestinationAreDropped();
    void shiftUsesTheAbsoluteSourceColumn();
    void readingOutsideTheSourceDrawsNothing();
};

void SkewRendererTest::angleIsTakenFromTheToolsOwnPi()
{
    // The radians are compared by exact float bit pattern, so the conversion must reproduce this
    // precise value, not merely a close one.
    const float radians = skewRadians(27.0f);
    quint32 bits = 0;
    std::memcpy(&bits, &radians, sizeof bits);
    QCOMPARE(bits, 0x3EF1462Cu);
    QCOMPARE(skewFactor(27.0f), 0.5095249404595796);
    QCOMPARE(skewFactor(-27.0f), -0.5095249404595796);
    // The factor falls strictly below the tangent computed with M_PI, so the two conversions
    // differ.
    QVERIFY(skewFactor(27.0f) < std::tan(27.0 * M_PI / 180.0));
}

void SkewRendererTest::sourcePixelsLandWhereTheShearPutsThem_data()
{
    QTest::addColumn<float>("angle");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("destinationX");
    QTest::addColumn<int>("destinationY");
    QTest::addColumn<QPoint>("source");
    QTest::addColumn<QPoint>("expected");

    // Still Life Fruit: 55 by 59 pixels onto the sprite at (11, 173).
    const auto fruit = [](const char* name, QPoint source, QPoint expected) {
        // The spans 54 and 58 mean 55 by 59 pixels, and the source column is absolute because
        // SourceX is 0.
        QTest::newRow(name) << 27.0f << 54 << 58 << 11 << 173 << source << expected;
    };
    fruit("top-left corner lands on the destination point", {0, 0}, {11, 173});
    fruit("bottom-left corner", {0, 58}, {11, 231});
    // Column 1: 173 - 0.5095 = 172.49, which rounds to row 172 at column 12.
    fruit("second column rises by half a row", {1, 0}, {12, 172});
    // Column 2: 173 - 1.019 = 171.98, which rounds to 172 rather than truncating to 171.
    fruit("third column rounds 171.98 to the nearest row", {2, 0}, {13, 172});
    // Column 54: 173 - 54 × 0.5095 = 145.49, which gives row 145 at column 11 + 54 = 65.
    fruit("top-right corner", {54, 0}, {65, 145});
    fruit("bottom-right corner", {54, 58}, {65, 203});
    // M Abstract's second view: -27 degrees lowers the right-hand side.
    const auto view = [](const char* name, QPoint source, QPoint expected) {
        // A negative factor moves right-hand columns down. Column 57: 148 + 57 × 0.5095 = 177.04,
        // which gives row 177.
        QTest::newRow(name) << -27.0f << 57 << 39 << 65 << 148 << source << expected;
    };
    view("negative angle: top-left corner", {0, 0}, {65, 148});
    view("negative angle: right edge is lower (Y 177.04)", {57, 0}, {122, 177});
    view("negative angle: bottom-right corner", {57, 39}, {122, 216});
}

void SkewRendererTest::sourcePixelsLandWhereTheShearPutsThem()
{
    QFETCH(float, angle);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, destinationX);
    QFETCH(int, destinationY);
    QFETCH(QPoint, source);
    QFETCH(QPoint, expected);

    // The source is one pixel larger than each span, so every read lies inside it and every pixel
    // is counted.
    const PictureImage sourceBox = numberedSource(width + 1, height + 1);
    PictureImage sprite = blankSprite();
    SkewPicBox(sourceBox, sprite, angle, 0, 0, width, height, destinationX, destinationY);

    QCOMPARE(sprite.GetPixel(expected.x(), expected.y()), sourceBox.GetPixel(source.x(), source.y()));
    // Each source pixel is written once and nowhere twice: no holes, no overlaps.
    QCOMPARE(changedPixels(sprite), (width + 1) * (height + 1));
}

void SkewRendererTest::zeroAngleCopiesUnsheared()
{
    const PictureImage source = numberedSource(20, 30);
    PictureImage sprite = blankSprite();
    // Angle 0 gives factor 0, so the copy is a plain translation by (40, 100).
    SkewPicBox(source, sprite, 0.0f, 0, 0, 19, 29, 40, 100);

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(sprite.GetPixel(40 + x, 100 + y), source.GetPixel(x, y));
    QCOMPARE(changedPixels(sprite), 20 * 30);
}

void SkewRendererTest::spansSelectHowManyColumnsAndRowsAreDrawn_data()
{
    QTest::addColumn<int>("sourceWidth");
    QTest::addColumn<int>("sourceHeight");
    QTest::addColumn<int>("expectedPixels");

    // Spans 4 and 9 read 5 columns of 10 rows: 50 pixels.
    QTest::newRow("spans, not counts: 4 by 9 reads 5 columns of 10 rows") << 4 << 9 << 50;
    QTest::newRow("SourceWidth 0 draws exactly one column") << 0 << 9 << 10;
    QTest::newRow("SourceHeight 0 draws one row") << 4 << 0 << 5;
    // A span of -1 reads no column at all, unlike 0, which reads one.
    QTest::newRow("negative SourceWidth draws nothing") << -1 << 9 << 0;
    QTest::newRow("negative SourceHeight draws nothing") << 4 << -1 << 0;
}

void SkewRendererTest::spansSelectHowManyColumnsAndRowsAreDrawn()
{
    QFETCH(int, sourceWidth);
    QFETCH(int, sourceHeight);
    QFETCH(int, expectedPixels);

    const PictureImage source = numberedSource(10, 10);
    PictureImage sprite = blankSprite();
    SkewPicBox(source, sprite, 27.0f, 0, 0, sourceWidth, sourceHeight, 30, 200);
    QCOMPARE(changedPixels(sprite), expectedPixels);
    // With a zero width span, the single source column must land only in destination column 30.
    if (sourceWidth == 0) {
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 136; ++x)
                if (sprite.GetPixel(x, y) != toOleColour(background))
                    QCOMPARE(x, 30);
    }
}

void SkewRendererTest::columnsLeftOfTheDestinationAreDropped()
{
    // Mondrian's second tile: 83 columns from column -35.
    const PictureImage source = numberedSource(83, 70);
    PictureImage sprite = blankSprite();
    // Destination X -35 puts source columns 0 to 34 left of sprite column 0. They are dropped,
    // leaving 48 columns of 68 rows (span 67).
    SkewPicBox(source, sprite, 27.0f, 0, 0, 82, 67, -35, 184);

    QCOMPARE(changedPixels(sprite), (83 - 35) * 68);
    // Source column 35 lands on sprite column 0, at row 184 - 35 × 0.5095 = 166.17, which rounds
    // to 166.
    const int row = int(std::floor(float(184 - 35 * skewFactor(27.0f)) + 0.5));
    QCOMPARE(sprite.GetPixel(0, row), source.GetPixel(35, 0));
}

void SkewRendererTest::shiftUsesTheAbsoluteSourceColumn()
{
    const PictureImage source = numberedSource(30, 20);
    PictureImage sprite = blankSprite();
    // The rectangle starts at source (10, 5) with spans of 9, which makes it 10 by 10.
    SkewPicBox(source, sprite, 27.0f, 10, 5, 9, 9, 50, 200);

    // Source (10, 5) lands on column 50, shifted by ten columns' worth of shear.
    const float y = float(200 - 10 * skewFactor(27.0f));
    const int row = int(std::floor(y + 0.5));
    // 200 - 10 × 0.5095 = 194.9, which rounds to 195. Counting the shift from the rectangle's
    // first column instead would have left it at 200.
    QCOMPARE(row, 195);
    QCOMPARE(sprite.GetPixel(50, row), source.GetPixel(10, 5));
    QCOMPARE(changedPixels(sprite), 10 * 10);
}

void SkewRendererTest::readingOutsideTheSourceDrawsNothing()
{
    const PictureImage source = numberedSource(5, 5);
    PictureImage sprite = blankSprite();
    // Asks for 8 by 8 from a 5 by 5 source: the missing pixels leave the sprite alone.
    SkewPicBox(source, sprite, 0.0f, 0, 0, 7, 7, 20, 20);
    QCOMPARE(changedPixels(sprite), 25);
    // (27, 27) is where the missing source pixel (7, 7) would land.
    QCOMPARE(sprite.GetPixel(27, 27), toOleColour(background));
}

QTEST_GUILESS_MAIN(SkewRendererTest)
#include "SkewRendererTest.moc"
