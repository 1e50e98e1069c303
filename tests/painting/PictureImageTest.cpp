/*
 * Tests PictureImage, a picture box over a QImage whose GetPixel and PSet trade colours as
 * 0x00BBGGRR values. PSet rounds float positions to the nearest pixel and leaves the image
 * untouched for positions outside it, for non-finite coordinates and for CLR_INVALID. Cls returns
 * to the background picture given at construction, undoing both PSet and PaintPicture. The client
 * area either follows the picture or is fixed, with the back colour filling whatever the picture
 * does not cover. PaintPicture stretches an image over the whole client area. Each test builds its
 * own images, so tests share no state.
 */
#include "painting/PictureImage.h"

#include <QPainter>
#include <QTest>

#include <limits>

namespace {

QImage filled(int width, int height, QRgb colour)
{
    // Format_RGB32 has no alpha channel, so pixel() reads back with alpha 0xFF, just as qRgb
    // builds it, and whole-image comparisons hold exactly.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class PictureImageTest : public QObject
{
    Q_OBJECT

private slots:
    void getPixelAnswersInBgrLayout();
    void getPixelOutsideTheImageIsInvalid_data();
    void getPixelOutsideTheImageIsInvalid();
    void psetTakesTheNearestPixel_data();
    void psetTakesTheNearestPixel();
    void psetIgnoresPositionsOutsideAndTheInvalidColour_data();
    void psetIgnoresPositionsOutsideAndTheInvalidColour();
    void clsRestoresTheBackgroundPicture();
    void clientAreaFollowsThePictureOrIsFixed();
    void paintPictureStretchesOverTheClientArea();
    void paintPictureShowsTheBackColourThroughTransparency();
};

void PictureImageTest::getPixelAnswersInBgrLayout()
{
    PictureImage picture(filled(4, 3, qRgb(0x11, 0x22, 0x33)));
    // Red 0x11 comes back in the low byte and blue 0x33 in the high byte, giving 0x00332211 with
    // no alpha.
    QCOMPARE(picture.GetPixel(0, 0), 0x00332211u);
    // The reverse direction: in 0x00010203 the low byte 0x03 is red and the high byte 0x01 is
    // blue, which the next line checks in the QImage itself.
    picture.PSet(2, 1, 0x00010203u);
    QCOMPARE(picture.Image().pixel(2, 1), qRgb(0x03, 0x02, 0x01));
    QCOMPARE(picture.GetPixel(2, 1), 0x00010203u);
}

void PictureImageTest::getPixelOutsideTheImageIsInvalid_data()
{
    QTest::addColumn<QPoint>("position");
    // Each row steps one pixel past an edge of the 4 by 3 image, whose valid columns are 0 to 3
    // and rows 0 to 2.
    QTest::newRow("left of column 0") << QPoint(-1, 0);
    QTest::newRow("above row 0") << QPoint(0, -1);
    QTest::newRow("one past the last column") << QPoint(4, 0);
    QTest::newRow("one past the last row") << QPoint(0, 3);
}

void PictureImageTest::getPixelOutsideTheImageIsInvalid()
{
    QFETCH(QPoint, position);
    const PictureImage picture(filled(4, 3, qRgb(1, 2, 3)));
    QCOMPARE(picture.GetPixel(position.x(), position.y()), CLR_INVALID);
}

void PictureImageTest::psetTakesTheNearestPixel_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("whole position") << 3.0f << 4.0f << QPoint(3, 4);
    QTest::newRow("fraction below a half stays on the row") << 3.0f << 4.49f << QPoint(3, 4);
    QTest::newRow("fraction above a half goes to the next row") << 3.0f << 4.51f << QPoint(3, 5);
    // A value just below 172 must round up to row 172 rather than truncate to 171. The skew test
    // reaches this value (171.98) for Still Life Fruit's third column.
    QTest::newRow("fraction just below the row rounds up to it")
        << 3.0f << 171.98095703125f << QPoint(3, 172);
    // -0.4 rounds to 0 and stays inside the image. Compare -0.6 in the ignore test, which rounds
    // to -1 and is dropped.
    QTest::newRow("small negative rounds to row 0") << 3.0f << -0.4f << QPoint(3, 0);
    QTest::newRow("last row from just above it") << 9.4f << 9.4f << QPoint(9, 9);
}

void PictureImageTest::psetTakesTheNearestPixel()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QPoint, expected);

    // The image has 200 rows so that row 172 from the rounding rows exists.
    PictureImage picture(filled(10, 200, qRgb(0, 0, 0)));
    picture.PSet(x, y, 0x00FFFFFFu);
    // Counting every white pixel proves that PSet writes exactly one pixel and not a
    // neighbourhood.
    int written = 0;
    for (int row = 0; row < 200; ++row)
        for (int column = 0; column < 10; ++column)
            written += picture.GetPixel(column, row) == 0x00FFFFFFu;
    QCOMPARE(written, 1);
    QCOMPARE(picture.GetPixel(expected.x(), expected.y()), 0x00FFFFFFu);
}

void PictureImageTest::psetIgnoresPositionsOutsideAndTheInvalidColour_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<quint32>("colour");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    QTest::newRow("rounds to row -1") << 2.0f << -0.6f << 0x00FFFFFFu;
    // 9.5 rounds half up to 10, one past the last row of the 10 by 10 image, so nothing is drawn.
    QTest::newRow("rounds to one past the last row") << 2.0f << 9.5f << 0x00FFFFFFu;
    QTest::newRow("left of column 0") << -1.0f << 2.0f << 0x00FFFFFFu;
    QTest::newRow("one past the last column") << 10.0f << 2.0f << 0x00FFFFFFu;
    // 3e30 lies far outside int's range, and the test requires that no pixel changes for it.
    QTest::newRow("far beyond any int") << 3e30f << 2.0f << 0x00FFFFFFu;
    QTest::newRow("not a number") << 2.0f << nan << 0x00FFFFFFu;
    QTest::newRow("infinity") << infinity << 2.0f << 0x00FFFFFFu;
    // CLR_INVALID is also what GetPixel answers outside the image. Drawing it at a valid position
    // must change nothing.
    QTest::newRow("the invalid colour draws nothing") << 2.0f << 2.0f << CLR_INVALID;
}

void PictureImageTest::psetIgnoresPositionsOutsideAndTheInvalidColour()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(quint32, colour);

    const QImage original = filled(10, 10, qRgb(9, 9, 9));
    PictureImage picture(original);
    picture.PSet(x, y, colour);
    // Comparing whole images catches a write anywhere, not only at the requested position.
    QCOMPARE(picture.Image(), original);
}

void PictureImageTest::clsRestoresTheBackgroundPicture()
{
    QImage background = filled(6, 5, qRgb(0, 0, 128));
    // One odd pixel makes the background non-uniform, so Cls cannot pass merely by filling a
    // single colour.
    background.setPixel(1, 1, qRgb(255, 255, 0));
    PictureImage picture(background);
    picture.PSet(1, 1, 0x00000000u);
    picture.PaintPicture(filled(2, 2, qRgb(200, 10, 10)));
    // This proves the drawing really changed the image, so the equality after Cls shows that Cls
    // undid it.
    QVERIFY(picture.Image() != background);
    picture.Cls();
    QCOMPARE(picture.Image(), background);
}

void PictureImageTest::clientAreaFollowsThePictureOrIsFixed()
{
    const QImage picture = filled(4, 3, qRgb(10, 20, 30));
    QCOMPARE(PictureImage(picture).clientSize(), QSize(4, 3));

    const QRgb grey = qRgb(224, 224, 224);
    // A fixed 6 by 5 client area holds a 4 by 3 picture. Pixel (3, 2), the picture's last, keeps
    // the picture, while column 4 and row 3 onward take the grey back colour.
    const PictureImage larger(QSize(6, 5), picture, grey);
    QCOMPARE(larger.ScaleWidth(), 6);
    QCOMPARE(larger.ScaleHeight(), 5);
    QCOMPARE(larger.GetPixel(3, 2), toOleColour(qRgb(10, 20, 30)));
    QCOMPARE(larger.GetPixel(4, 2), toOleColour(grey));
    QCOMPARE(larger.GetPixel(0, 3), toOleColour(grey));

    // A client area smaller than the picture keeps only its top-left 2 by 2 corner.
    const PictureImage smaller(QSize(2, 2), picture, grey);
    QCOMPARE(smaller.Image(), filled(2, 2, qRgb(10, 20, 30)));
}

void PictureImageTest::paintPictureStretchesOverTheClientArea()
{
    // A 640 by 480 picture, red on the left and blue on the right, into a 55 by 59 box.
    QImage photo = filled(640, 480, qRgb(255, 0, 0));
    // The temporary QPainter ends painting at the end of the statement, so the photo is complete
    // before it is used.
    QPainter(&photo).fillRect(320, 0, 320, 480, qRgb(0, 0, 255));
    PictureImage box(filled(55, 59, qRgb(224, 224, 224)));
    // The stretch maps 640 columns onto 55, so the red-blue border at source column 320 falls near
    // box column 27.5. Columns 0 and 25 (about source column 291) are red, and columns 29 (about
    // 337) and 54 are blue. The columns nearest the border are left unchecked.
    box.PaintPicture(photo);

    QCOMPARE(box.clientSize(), QSize(55, 59));
    for (int y = 0; y < 59; ++y) {
        QCOMPARE(box.GetPixel(0, y), toOleColour(qRgb(255, 0, 0)));
        QCOMPARE(box.GetPixel(25, y), toOleColour(qRgb(255, 0, 0)));
        QCOMPARE(box.GetPixel(29, y), toOleColour(qRgb(0, 0, 255)));
        QCOMPARE(box.GetPixel(54, y), toOleColour(qRgb(0, 0, 255)));
    }
    // The picture is not kept: Cls goes back to the background, not to the photo.
    box.Cls();
    QCOMPARE(box.GetPixel(0, 0), toOleColour(qRgb(224, 224, 224)));
}

void PictureImageTest::paintPictureShowsTheBackColourThroughTransparency()
{
    QImage transparent(4, 4, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    const QRgb grey = qRgb(224, 224, 224);
    // The background picture is a dark colour over the whole 8 by 8 area, yet the result is all
    // grey. PaintPicture therefore lays the back colour under the picture, replacing the
    // background and not merely blending over it.
    PictureImage box(QSize(8, 8), filled(8, 8, qRgb(1, 2, 3)), grey);
    box.PaintPicture(transparent);
    QCOMPARE(box.Image(), filled(8, 8, grey));
}

QTEST_GUILESS_MAIN(PictureImageTest)
#include "PictureImageTest.moc"
