#include "tests/support/TestSupport.h"
#include "tests/ui/FakeDesktop.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/WidgetSupport.h"

#include "imaging/PictureFiles.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/windows/MainMenuWindow.h"
#include "ui/windows/PaintingEditorWindow.h"
#include "ui/windows/TemplateChooserWindow.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <webp/encode.h>

// The program starts and shows its own pictures on a desktop that lacks Qt's
// image format plugins (ICO, GIF, JPEG): its built-in images need none, and
// nor do the formats it decodes itself.
class WithoutImagePluginsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsShowTheirBuiltInPictures();
    void aMissingDecoderNamesItsPackage_data();
    void aMissingDecoderNamesItsPackage();
    void webpNeedsNoPlugin();
};

void WithoutImagePluginsTest::initTestCase()
{
    // Before any picture is read, so that Qt never finds its plugins.
    QCoreApplication::setLibraryPaths({});
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    QVERIFY2(!formats.contains("ico") && !formats.contains("jpeg"), formats.join(' ').constData());
}

void WithoutImagePluginsTest::windowsShowTheirBuiltInPictures()
{
    FakeDesktop desktop;
    WindowRegistry registry(desktop.services());
    QApplication::setWindowIcon(TemplateImages::windowIcon());
    MainMenuWindow* menu = MainMenuWindow::show(registry);
    QVERIFY(!menu->windowIcon().isNull());
    const QImage icon = TestSupport::child<PictureBox>(menu, "Picture1")->Image();
    QCOMPARE(icon.pixel(0, 0), qRgb(0, 0, 128));    // transparent: the navy shows
    QVERIFY(icon.pixel(15, 20) != qRgb(0, 0, 128)); // the paint pot

    TestSupport::click(menu, "Command6");
    TestSupport::click(registry.find(TemplateChooserWindow::name), "Command2");
    auto* flowers = registry.find<PaintingEditorWindow>("Form6");
    QVERIFY(flowers);
    QCOMPARE(TestSupport::child<PictureBox>(flowers, "Picture1")->Image(),
             TemplateImages::sprite(*TemplateCatalogue::byWindowName("Form6"), 0));
    for (const QString& name : registry.openWindows())
        delete registry.find(name);
}

void WithoutImagePluginsTest::aMissingDecoderNamesItsPackage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("package");
    // Only the first bytes tell the format; the decoder is missing before any is read.
    QTest::newRow("TIFF") << QByteArray("II*\x00\x08\x00\x00\x00", 8) + QByteArray(64, '\0')
                          << "qt6-image-formats-plugins";
    QTest::newRow("GIF") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00,", 14) << "libqt6gui6";
}

void WithoutImagePluginsTest::aMissingDecoderNamesItsPackage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, package);
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeFile(dir.filePath("photo"), bytes));
    try {
        LoadPicture(dir.filePath("photo"));
        QFAIL("no decoder, no picture");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(QStringLiteral("install the package ") + package),
                 qPrintable(error.reason()));
    }
}

// The program decodes WebP with libwebp itself: a phone's or a web page's WebP
// photo opens where Qt's plugins are missing.
void WithoutImagePluginsTest::webpNeedsNoPlugin()
{
    QImage picture(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 10, y * 15, 200));
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeLosslessBGRA(picture.constBits(), picture.width(), picture.height(),
                                               int(picture.bytesPerLine()), &encoded);
    QVERIFY(size > 0);
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeFile(dir.filePath("photo.webp"),
                                   QByteArray(reinterpret_cast<const char*>(encoded), qsizetype(size))));
    WebPFree(encoded);
    QCOMPARE(LoadPicture(dir.filePath("photo.webp")).convertToFormat(QImage::Format_ARGB32), picture);
}

EASELCRAFT_TEST_MAIN(WithoutImagePluginsTest)
#include "WithoutImagePluginsTest.moc"
