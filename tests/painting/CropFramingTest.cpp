#include "painting/CropFraming.h"

#include <QPainter>
#include <QTest>

namespace {

// Three upright bands, red, green and blue, over the picture's width, or three
// lying bands over its height.
QImage bands(QSize size, Qt::Orientation across)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    const QRgb colours[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int band = 0; band < 3; ++band) {
        if (across == Qt::Horizontal)
            painter.fillRect(size.width() * band / 3, 0, size.width() / 3 + 1, size.height(), colours[band]);
        else
            painter.fillRect(0, size.height() * band / 3, size.width(), size.height() / 3 + 1, colours[band]);
    }
    return picture;
}

} // namespace

// Crop to Fill: which part of a photo shows in a source box, and how it moves.
class CropFramingTest : public QObject
{
    Q_OBJECT

private slots:
    void aCentredCropKeepsTheMiddle_data();
    void aCentredCropKeepsTheMiddle();
    void zoomStaysBetweenFillingAndOnePixelForOne_data();
    void zoomStaysBetweenFillingAndOnePixelForOne();
    void draggingStopsAtTheEdges();
    void draggingRightBringsTheLeftIntoView();
    void theCropShowsOnlyTheMiddleBand();
};

void CropFramingTest::aCentredCropKeepsTheMiddle_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRect>("region");
    // The Still Life box, 55 by 59, is a little taller than wide.
    QTest::newRow("a 3:2 landscape keeps its middle columns, every row")
        << QSize(600, 400) << QSize(55, 59) << 1.0 << QRect(114, 0, 373, 400);
    QTest::newRow("a 2:3 portrait keeps its middle rows, every column")
        << QSize(400, 600) << QSize(55, 59) << 1.0 << QRect(0, 85, 400, 429);
    QTest::newRow("the same proportions keep all")
        << QSize(110, 118) << QSize(55, 59) << 1.0 << QRect(0, 0, 110, 118);
    QTest::newRow("zoom 2 keeps the middle half")
        << QSize(600, 400) << QSize(55, 59) << 2.0 << QRect(207, 100, 186, 200);
    QTest::newRow("zoom 4, the closest")
        << QSize(600, 400) << QSize(55, 59) << 4.0 << QRect(253, 150, 93, 100);
}

void CropFramingTest::aCentredCropKeepsTheMiddle()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(double, zoom);
    QFETCH(QRect, region);
    QCOMPARE(CropFraming({0.5, 0.5}, zoom).visibleRegion(picture, box), region);
}

void CropFramingTest::zoomStaysBetweenFillingAndOnePixelForOne_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("closest"); // what the closest zoom shows
    QTest::newRow("a small photo: a face can fill the box") << QSize(600, 400) << QSize(55, 59);
    QTest::newRow("24 megapixels") << QSize(6000, 4000) << QSize(55, 59);
    QTest::newRow("portrait") << QSize(3000, 4000) << QSize(55, 59);
    QTest::newRow("no larger than the box: no closer than filling it") << QSize(50, 40) << QSize(37, 40);
}

void CropFramingTest::zoomStaysBetweenFillingAndOnePixelForOne()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, closest);
    const QSize box(55, 59);
    CropFraming framing;
    // A wheel turned on and on, a notch at a time.
    for (int notch = 0; notch < 200; ++notch)
        framing = framing.zoomedBy(picture, box, 1.25);
    QCOMPARE(framing.zoom, CropFraming::maxZoom(picture, box));
    QCOMPARE(framing.visibleRegion(picture, box).size(), closest);
    for (int notch = 0; notch < 200; ++notch)
        framing = framing.zoomedBy(picture, box, 0.8);
    QCOMPARE(framing.zoom, 1.0);
    const QRect filling = framing.visibleRegion(picture, box);
    QVERIFY(filling.width() == picture.width() || filling.height() == picture.height());
}

void CropFramingTest::draggingStopsAtTheEdges()
{
    const QSize picture(600, 400);
    const QSize box(55, 59);
    // Far right: the visible part rests against the picture's left edge.
    CropFraming framing = CropFraming().dragged(picture, box, {1000, 0});
    QCOMPARE(framing.visibleRegion(picture, box).left(), 0);
    framing = framing.dragged(picture, box, {-5000, 0});
    QCOMPARE(framing.visibleRegion(picture, box).right(), 599);
    // The picture fills the box's height: up and down move nothing.
    QCOMPARE(framing.dragged(picture, box, {0, 300}), framing);
    // Zoomed in, it moves up and down too, as far as the picture goes.
    framing = framing.zoomedBy(picture, box, 2).dragged(picture, box, {0, 300});
    QCOMPARE(framing.visibleRegion(picture, box).top(), 0);
}

void CropFramingTest::draggingRightBringsTheLeftIntoView()
{
    const QSize picture(600, 400);
    const QSize box(55, 59);
    const CropFraming centred;
    // 10 box pixels are 10 / (59 / 400) = 67.8 picture pixels.
    const CropFraming moved = centred.dragged(picture, box, {10, 0});
    QCOMPARE(moved.visibleRegion(picture, box).left(), centred.visibleRegion(picture, box).left() - 68);
    QCOMPARE(moved.focus.y(), 0.5);
}

void CropFramingTest::theCropShowsOnlyTheMiddleBand()
{
    const QImage landscape = bands({900, 300}, Qt::Horizontal);
    const QImage shown = CropFraming().render(landscape, {50, 50});
    QCOMPARE(shown.size(), QSize(50, 50));
    QCOMPARE(shown.pixel(0, 0), qRgb(0, 255, 0));
    QCOMPARE(shown.pixel(49, 49), qRgb(0, 255, 0));
    const QImage portrait = bands({300, 900}, Qt::Vertical);
    const QImage top = CropFraming({0.5, 0.0}, 1.0).render(portrait, {50, 50});
    QCOMPARE(top.pixel(25, 0), qRgb(255, 0, 0));
    QCOMPARE(top.pixel(25, 49), qRgb(255, 0, 0));
}

QTEST_GUILESS_MAIN(CropFramingTest)
#include "CropFramingTest.moc"
