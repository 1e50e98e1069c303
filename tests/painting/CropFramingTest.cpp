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

// The picture's point that shows at a point of the box.
QPointF pictureAt(const CropFraming& framing, QSize picture, QSize box, QPointF at)
{
    const QRect shown = framing.visibleRegion(picture, box);
    return QPointF(shown.left() + at.x() * shown.width() / box.width(),
                   shown.top() + at.y() * shown.height() / box.height());
}

} // namespace

Q_DECLARE_METATYPE(CropFraming)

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
    void zoomingAboutAPointKeepsThePictureThere_data();
    void zoomingAboutAPointKeepsThePictureThere();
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

void CropFramingTest::zoomingAboutAPointKeepsThePictureThere_data()
{
    QTest::addColumn<CropFraming>("start");
    QTest::addColumn<QPointF>("about");
    QTest::addColumn<QList<double>>("factors");
    QTest::newRow("in, about the top left quarter") << CropFraming() << QPointF(14, 15) << QList<double>{2.0};
    QTest::newRow("in, notch by notch, near the right edge")
        << CropFraming() << QPointF(50, 30) << QList<double>{1.19, 1.19, 1.19, 1.19};
    QTest::newRow("out, off the middle")
        << CropFraming({0.3, 0.4}, 3.0) << QPointF(10, 45) << QList<double>{0.8};
    QTest::newRow("in, about the bottom left corner, the picture's own corner")
        << CropFraming() << QPointF(0, 59) << QList<double>{2.0};
}

// The wheel turned over a point of the box zooms about it: what the mouse
// points at stays under the mouse, to within the rounding of whole pixels.
void CropFramingTest::zoomingAboutAPointKeepsThePictureThere()
{
    QFETCH(CropFraming, start);
    QFETCH(QPointF, about);
    QFETCH(QList<double>, factors);
    const QSize picture(600, 400);
    const QSize box(55, 59);
    const QPointF pointedAt = pictureAt(start, picture, box, about);
    CropFraming framing = start;
    for (const double factor : factors)
        framing = framing.zoomedBy(picture, box, factor, about);
    QVERIFY(framing.zoom != start.zoom);
    const QPointF now = pictureAt(framing, picture, box, about);
    QVERIFY2(std::abs(now.x() - pointedAt.x()) <= 1.5 && std::abs(now.y() - pointedAt.y()) <= 1.5,
             qPrintable(QStringLiteral("(%1, %2) pointed at, (%3, %4) there now")
                            .arg(pointedAt.x())
                            .arg(pointedAt.y())
                            .arg(now.x())
                            .arg(now.y())));
}

QTEST_GUILESS_MAIN(CropFramingTest)
#include "CropFramingTest.moc"
