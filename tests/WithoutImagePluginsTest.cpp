#include "FakeDesktop.h"
#include "ProgramTestMain.h"
#include "TestSupport.h"
#include "WidgetSupport.h"

#include "app/MainMenuWindow.h"
#include "painting/PaintingEditorWindow.h"
#include "platform/PictureBox.h"
#include "platform/WindowRegistry.h"
#include "templates/TemplateCatalogue.h"
#include "templates/TemplateChooserWindow.h"
#include "templates/TemplateImages.h"

#include <QImageReader>
#include <QTest>

// The program starts and shows its own pictures on a desktop that lacks Qt's
// image format plugins (ICO, GIF, JPEG): its built-in images need none.
class WithoutImagePluginsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsShowTheirBuiltInPictures();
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

EASELCRAFT_TEST_MAIN(WithoutImagePluginsTest)
#include "WithoutImagePluginsTest.moc"
