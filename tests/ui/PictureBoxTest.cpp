/*
 * Checks PictureBox from offscreen grabs: a box built around an image must be that image's size
 * plus any border, and must show the image unchanged inside the border. Drawing done through the
 * box must show at once. Each test builds the box from a filled image, then compares what shown()
 * cuts out of a grab with an expected image.
 */
#include "ui/toolkit/PictureBox.h"
#include "tests/ui/ProgramTestMain.h"

#include <QTest>

namespace {

// Builds a solid image in 32-bit RGB, the same format shown() converts grabs to, so QImage
// comparisons match like with like.
QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// What the box shows on screen, inside its border.
QImage shown(PictureBox& box)
{
    // grab() renders the whole widget, border included; copying contentsRect() keeps only the
    // client area, whose top-left becomes pixel (0, 0).
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(box.contentsRect());
}

} // namespace

class PictureBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void boxIsItsClientAreaPlusItsBorder_data();
    void boxIsItsClientAreaPlusItsBorder();
    void drawingThroughTheBoxShowsAtOnce();
};

void PictureBoxTest::boxIsItsClientAreaPlusItsBorder_data()
{
    QTest::addColumn<bool>("sunken");
    QTest::addColumn<QSize>("outer");
    // A 136 by 384 image inside a sunken border of two pixels on each side gives 140 by 388.
    QTest::newRow("sunken border, two pixels each way") << true << QSize(140, 388);
    QTest::newRow("no border") << false << QSize(136, 384);
}

void PictureBoxTest::boxIsItsClientAreaPlusItsBorder()
{
    QFETCH(bool, sunken);
    QFETCH(QSize, outer);
    PictureBox box(QStringLiteral("Picture1"), PictureImage(filled({136, 384}, qRgb(255, 255, 0))),
                   sunken ? PictureBox::Border::Sunken : PictureBox::Border::None);
    QCOMPARE(box.size(), outer);
    QCOMPARE(box.contentsRect().size(), QSize(136, 384));
    QCOMPARE(box.ScaleWidth(), 136);
    QCOMPARE(box.ScaleHeight(), 384);
    QCOMPARE(shown(box), box.Image());
}

void PictureBoxTest::drawingThroughTheBoxShowsAtOnce()
{
    const QImage background = filled({20, 10}, qRgb(224, 224, 224));
    PictureBox box(QStringLiteral("Picture2"), PictureImage(background), PictureBox::Border::Sunken);
    // The colour goes in as 0x000000FF and comes back as pure red, so PSet reads red from the low
    // byte, not as a QRgb.
    box.PSet(3, 4, 0x000000FFu);
    QCOMPARE(shown(box).pixel(3, 4), qRgb(255, 0, 0));
    // The 5 by 5 picture must end up covering every pixel of the 20 by 10 client area, not just
    // its top-left corner.
    box.PaintPicture(filled({5, 5}, qRgb(0, 0, 200)));
    QCOMPARE(shown(box), filled({20, 10}, qRgb(0, 0, 200)));
    // Cls restores the background the box was built with, wiping both the set pixel and the
    // painted picture.
    box.Cls();
    QCOMPARE(shown(box), background);
}

EASELCRAFT_TEST_MAIN(PictureBoxTest)
#include "PictureBoxTest.moc"
