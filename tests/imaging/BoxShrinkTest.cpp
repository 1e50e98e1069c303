#include "imaging/BoxShrink.h"

#include <QTest>

// Large photos of the formats Qt decodes whole are shrunk by whole blocks before
// anything else goes over their pixels.
class BoxShrinkTest : public QObject
{
    Q_OBJECT

private slots:
    void theFactorStillCoversTheBox_data();
    void theFactorStillCoversTheBox();
    void blocksAreAveraged();
    void transparentPixelsWeighNothing();
    void premultipliedPixelsAverageAsStored();
    void otherPicturesComeBackAsTheyAre();
};

void BoxShrinkTest::theFactorStillCoversTheBox_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<int>("factor");
    QTest::newRow("a camera photo for the largest box") << QSize(6000, 4000) << QSize(105, 197) << 20;
    QTest::newRow("the narrower side decides") << QSize(4000, 6000) << QSize(105, 197) << 30;
    QTest::newRow("just twice") << QSize(211, 395) << QSize(105, 197) << 2;
    QTest::newRow("smaller than the box") << QSize(50, 50) << QSize(105, 197) << 1;
    QTest::newRow("no box given") << QSize(6000, 4000) << QSize() << 1;
}

void BoxShrinkTest::theFactorStillCoversTheBox()
{
    QFETCH(QSize, size);
    QFETCH(QSize, atLeast);
    QFETCH(int, factor);
    QCOMPARE(coverFactor(size, atLeast), factor);
    if (factor > 1) {
        // What comes out of shrinking by that factor is never smaller than asked.
        QVERIFY(size.width() / factor >= atLeast.width() && size.height() / factor >= atLeast.height());
        QVERIFY(size.width() / (factor + 1) < atLeast.width() ||
                size.height() / (factor + 1) < atLeast.height());
    }
}

void BoxShrinkTest::blocksAreAveraged()
{
    // 5 by 3 by blocks of 2: columns 0-1, 2-3 and the partial 4; rows 0-1 and 2.
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(x * 50, y * 100, 10 * (x + y)));
    const QImage shrunk = shrinkByBoxes(image, 2);
    QCOMPARE(shrunk.size(), QSize(3, 2));
    QCOMPARE(shrunk.format(), QImage::Format_RGB32);
    // Red 0, 50, 0, 50 / green 0, 0, 100, 100 / blue 0, 10, 10, 20: rounded means.
    QCOMPARE(shrunk.pixel(0, 0), qRgb(25, 50, 10));
    QCOMPARE(shrunk.pixel(1, 0), qRgb(125, 50, 30));
    QCOMPARE(shrunk.pixel(2, 0), qRgb(200, 50, 45)); // the partial column: x = 4 alone
    QCOMPARE(shrunk.pixel(0, 1), qRgb(25, 200, 25)); // the partial row: y = 2 alone
    QCOMPARE(shrunk.pixel(2, 1), qRgb(200, 200, 60));
}

void BoxShrinkTest::transparentPixelsWeighNothing()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    image.setPixel(0, 0, qRgba(200, 100, 40, 255));
    image.setPixel(1, 1, qRgba(100, 50, 20, 85));
    const QImage shrunk = shrinkByBoxes(image, 2);
    QCOMPARE(shrunk.format(), QImage::Format_ARGB32);
    // Colours weighed by alpha (255 and 85): the black of the clear pixels stays out.
    QCOMPARE(shrunk.pixel(0, 0), qRgba(175, 88, 35, 85));
    image.fill(qRgba(255, 255, 255, 0));
    QCOMPARE(qAlpha(shrinkByBoxes(image, 2).pixel(0, 0)), 0);
}

void BoxShrinkTest::premultipliedPixelsAverageAsStored()
{
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgba(100, 50, 0, 100));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage shrunk = shrinkByBoxes(image, 2);
    QCOMPARE(shrunk.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shrunk.pixel(0, 0), qRgba(50, 25, 0, 50));
}

void BoxShrinkTest::otherPicturesComeBackAsTheyAre()
{
    QImage deep(8, 8, QImage::Format_RGBA64);
    deep.fill(Qt::red);
    QCOMPARE(shrinkByBoxes(deep, 4), deep);
    QImage plain(8, 8, QImage::Format_RGB32);
    plain.fill(Qt::blue);
    QCOMPARE(shrinkByBoxes(plain, 1), plain);
}

QTEST_GUILESS_MAIN(BoxShrinkTest)
#include "BoxShrinkTest.moc"
