/*
 * Qt Test suite for the template chooser window. It checks the chooser's layout (five frames, 24
 * options with their thumbnails, and the start button) and that the options behave as one
 * exclusive group. It also checks that "Start Painting!" opens, or reuses, the editor window named
 * by the selected option. Each test gets a fresh FakeDesktop and WindowRegistry from init, and
 * cleanup deletes every window the registry still lists, so no window outlives its test. The
 * data-driven tests read expectations from optionTable. Editors are counted by filtering the
 * registry's open windows through TemplateCatalogue.
 */
#include "tests/support/TestSupport.h"
#include "tests/ui/FakeDesktop.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/TextFit.h"
#include "tests/ui/WidgetSupport.h"

#include "imaging/PictureFiles.h"
#include "painting/SkewRenderer.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"
#include "ui/toolkit/Frame.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/windows/MainMenuWindow.h"
#include "ui/windows/PaintingEditorWindow.h"
#include "ui/windows/TemplateChooserWindow.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::child;

namespace {

// Options are clicked on their round mark.
void click(QWidget* widget)
{
    // x = 4 lands on the indicator at the widget's left edge, halfway down, so the click does not
    // depend on how wide the caption is; clicks elsewhere are covered by
    // aClickAnywhereOnAnOptionSelectsIt.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
}

// Keeps only the open windows that TemplateCatalogue::byWindowName resolves, in the registry's
// order, so an empty result means no editor is open whatever other windows are showing.
QStringList editorsOpen(const WindowRegistry& registry)
{
    QStringList editors;
    for (const QString& name : registry.openWindows())
        if (TemplateCatalogue::byWindowName(name))
            editors << name;
    return editors;
}

// One option's expected look and effect: left, top and width are the radio button's geometry in
// chooser coordinates (its height is always 17), and editor is the window name Start Painting
// should open.
struct OptionRow
{
    // The N in "OptionN", and also the catalogue's ChooserOption for that template.
    int option;
    const char* caption;
    const char* frame;
    int left, top, width;
    // The thumbnail sits 48 pixels left of and 8 pixels above its option, so Option1 at (64, 128)
    // puts Picture2 at (16, 120).
    const char* thumbnail;
    const char* editor;
};

// The chooser's options, in the order "Start Painting!" examines them.
const OptionRow optionTable[] = {
    {1, "Still Life Fruit", "Frame1", 64, 128, 81, "Picture2", "Form1"},
    {2, "Warhol", "Frame1", 64, 176, 57, "Picture3", "Form3"},
    {3, "X Abstract", "Frame1", 64, 272, 73, "Picture4", "Form4"},
    {4, "C Velvet Clown", "Frame1", 64, 320, 95, "Picture5", "Form5"},
    {5, "Flowers", "Frame1", 64, 32, 65, "Picture6", "Form6"},
    {6, "Castle 1", "Frame2", 264, 32, 63, "Picture7", "Form7"},
    {7, "Retro 1", "Frame2", 264, 128, 65, "Picture8", "Form10"},
    {8, "Mondrian", "Frame1", 64, 224, 95, "Picture9", "Form14"},
    {9, "Vegas 1", "Frame2", 264, 224, 65, "Picture10", "Form11"},
    {10, "Vegas 3", "Frame2", 264, 320, 65, "Picture11", "Form12"},
    {11, "Retro 3", "Frame2", 264, 416, 65, "Picture12", "Form13"},
    {12, "Cafe - Poster", "Frame3", 464, 320, 97, "Picture13", "Form8"},
    {13, "Pet Store - Small", "Frame3", 464, 368, 98, "Picture14", "Form9"},
    {14, "Vegas2", "Frame2", 264, 80, 65, "Picture1", "Form15"},
    {15, "M Abstract", "Frame1", 64, 80, 81, "Picture18", "Form16"},
    {16, "Castle 3 Tapestry", "Frame2", 264, 176, 113, "Picture20", "Form17"},
    {17, "Castle 5", "Frame2", 264, 272, 63, "Picture21", "Form18"},
    {18, "Pet Store - Large", "Frame3", 464, 416, 103, "Picture17", "Form21"},
    {19, "Admiral", "Frame4", 464, 200, 57, "Picture16", "Form22"},
    {20, "Soda", "Frame4", 464, 248, 57, "Picture15", "Form23"},
    {21, "Retro 2", "Frame2", 264, 368, 65, "Picture19", "Form24"},
    {22, "Navajo Rug", "Frame5", 464, 128, 103, "Picture22", "Form27"},
    {23, "Black Light", "Frame5", 464, 32, 97, "Picture24", "Form25"},
    {24, "Neon", "Frame5", 464, 80, 98, "Picture23", "Form26"},
};

} // namespace

class TemplateChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void framesStandBeneathTheOptions();
    void optionsAndThumbnailsStandWhereTheyBelong_data();
    void optionsAndThumbnailsStandWhereTheyBelong();
    void startPaintingOpensTheSelectedTemplate_data();
    void startPaintingOpensTheSelectedTemplate();
    void optionsFormOneGroupAcrossTheFrames();
    void startingAtOnceOpensFlowers();
    void startingTwiceKeepsOneWindowWithItsWork();
    void threeTemplatesGiveThreeWindows();
    void closingTheChooserKeepsTheEditors();
    void aThumbnailClickChangesNothing();
    void fromTheMainMenuToASavedPainting();
    void theKeyboardMovesTheSelection();
    void thumbnailsHaveNames();
    void aClickAnywhereOnAnOptionSelectsIt_data();
    void aClickAnywhereOnAnOptionSelectsIt();
    void theWindowsMenuIsToldWhereverTheMouseRests_data();
    void theWindowsMenuIsToldWhereverTheMouseRests();

private:
    // Later lookups of this same instance go through the registry by TemplateChooserWindow::name.
    TemplateChooserWindow* showChooser() { return TemplateChooserWindow::show(*m_registry); }

    // Supplies the file names that dialogs answer with, and records dialogs and errors; it is
    // replaced in init so nothing carries over between tests.
    FakeDesktop m_desktop;
    // Held by pointer so cleanup can destroy it after the windows, and init can rebuild it around
    // the new desktop.
    std::unique_ptr<WindowRegistry> m_registry;
};

void TemplateChooserTest::init()
{
    // The desktop is replaced first because the new registry takes its services.
    m_desktop = FakeDesktop();
    m_registry = std::make_unique<WindowRegistry>(m_desktop.services());
}

void TemplateChooserTest::cleanup()
{
    // Deletes each window still registered, whether the test opened it directly or through a
    // button.
    for (const QString& name : m_registry->openWindows())
        delete m_registry->find(name);
    m_registry.reset();
}

void TemplateChooserTest::framesStandBeneathTheOptions()
{
    TemplateChooserWindow* chooser = showChooser();
    QCOMPARE(chooser->size(), QSize(609, 497));
    QCOMPARE(chooser->objectName(), QStringLiteral("Form20"));
    // Caption and rectangle of each frame in chooser coordinates; the third column is split into
    // three stacked frames: Frame5 covers y 8–169, Frame4 covers 176–289 and Frame3 covers
    // 296–457.
    const QList<std::tuple<const char*, const char*, QRect>> frames = {
        {"Frame1", "The Sims - Paintings", {8, 8, 193, 449}},
        {"Frame2", "Livin Large - Paintings2", {208, 8, 193, 449}},
        {"Frame5", "House Party - Paintings3", {408, 8, 193, 161}},
        {"Frame4", "Hot Date - Paintings5", {408, 176, 193, 113}},
        {"Frame3", "Unleashed - Paintings7", {408, 296, 193, 161}},
    };
    // children() lists siblings in stacking order, with later ones drawn on top; a frame earlier
    // than every option therefore paints beneath them, which matters because the options belong to
    // the window, not the frame.
    const QObjectList stacking = chooser->children();
    for (const auto& [name, caption, geometry] : frames) {
        Frame* frame = child<Frame>(chooser, name);
        QCOMPARE(frame->caption(), QLatin1String(caption));
        QCOMPARE(frame->geometry(), geometry);
        QCOMPARE(frame->parentWidget(), chooser);
        for (int option = 1; option <= 24; ++option)
            QVERIFY(stacking.indexOf(frame) <
                    stacking.indexOf(child(chooser, QStringLiteral("Option%1").arg(option))));
    }
    QPushButton* start = child<QPushButton>(chooser, "Command2");
    QCOMPARE(start->geometry(), QRect(8, 464, 593, 25));
    QCOMPARE(start->text(), QStringLiteral("Start Painting!"));
    // With neither flag set, Qt's default-button handling never makes Enter press Start Painting.
    QVERIFY(!start->isDefault() && !start->autoDefault());
    // An empty string means every control is drawn in Fusion and every caption fits its control.
    QCOMPARE(textThatDoesNotFit(chooser), QString());
}

void TemplateChooserTest::optionsAndThumbnailsStandWhereTheyBelong_data()
{
    QTest::addColumn<int>("row");
    // Each row is named by option number and caption and carries only the index into optionTable.
    for (int i = 0; i < 24; ++i)
        QTest::addRow("Option%d %s", optionTable[i].option, optionTable[i].caption) << i;
}

void TemplateChooserTest::optionsAndThumbnailsStandWhereTheyBelong()
{
    QFETCH(int, row);
    const OptionRow& expected = optionTable[row];
    TemplateChooserWindow* chooser = showChooser();
    auto* option = child<QRadioButton>(chooser, QStringLiteral("Option%1").arg(expected.option));
    QCOMPARE(option->text(), QLatin1String(expected.caption));
    QCOMPARE(option->geometry(), QRect(expected.left, expected.top, expected.width, 17));
    QCOMPARE(option->parentWidget(), chooser); // the window's, not the frame's
    // Frames and options are siblings, so the containment check compares rectangles in the same
    // chooser coordinates.
    QVERIFY(child(chooser, expected.frame)->geometry().contains(option->geometry()));
    // The frame's caption must match the catalogue's group name for the option, tying the visible
    // grouping to the catalogue's data.
    QCOMPARE(QLatin1String(TemplateCatalogue::byChooserOption(expected.option)->ChooserGroup),
             child<Frame>(chooser, expected.frame)->caption());

    auto* thumbnail = child<PictureBox>(chooser, expected.thumbnail);
    // Every thumbnail is 43 by 43 except Picture7 (Castle 1), which is one pixel shorter.
    const QSize size(43, QLatin1String(expected.thumbnail) == QLatin1String("Picture7") ? 42 : 43);
    QCOMPARE(thumbnail->geometry(), QRect(QPoint(expected.left - 48, expected.top - 8), size));
    QCOMPARE(thumbnail->Image(),
             TemplateImages::thumbnail(*TemplateCatalogue::byChooserOption(expected.option)));
}

void TemplateChooserTest::startPaintingOpensTheSelectedTemplate_data()
{
    // Reuses the same 24 rows, so each option is also started once.
    optionsAndThumbnailsStandWhereTheyBelong_data();
}

void TemplateChooserTest::startPaintingOpensTheSelectedTemplate()
{
    QFETCH(int, row);
    const OptionRow& expected = optionTable[row];
    TemplateChooserWindow* chooser = showChooser();
    click(child(chooser, QStringLiteral("Option%1").arg(expected.option)));
    click(child(chooser, "Command2"));
    // Exactly one editor is open, and it is the one named in the row.
    QCOMPARE(editorsOpen(*m_registry), QStringList{QLatin1String(expected.editor)});
    auto* editor = qobject_cast<PaintingEditorWindow*>(m_registry->find(QLatin1String(expected.editor)));
    // The opened editor carries the catalogue record for the chosen option, not merely a window
    // with the right name.
    QCOMPARE(editor->record().ChooserOption, expected.option);
    // The chooser stays open with its selection.
    QCOMPARE(m_registry->find(TemplateChooserWindow::name), chooser);
    QCOMPARE(chooser->selectedOption(), expected.option);
}

void TemplateChooserTest::optionsFormOneGroupAcrossTheFrames()
{
    TemplateChooserWindow* chooser = showChooser();
    click(child(chooser, "Option6")); // Castle 1, second frame
    QCOMPARE(chooser->selectedOption(), 6);
    click(child(chooser, "Option24")); // Neon, third column
    QCOMPARE(chooser->selectedOption(), 24);
    // Counts checked buttons across the whole chooser rather than per frame; a count of 1 shows
    // that the five frames do not split the options into separate groups.
    int checked = 0;
    for (QRadioButton* option : chooser->findChildren<QRadioButton*>())
        checked += option->isChecked();
    QCOMPARE(checked, 1);
    click(child(chooser, "Option19"));
    // A double-click only selects: no editor opens.
    QTest::mouseDClick(child(chooser, "Option19"), Qt::LeftButton, {}, QPoint(4, 8));
    QCOMPARE(chooser->selectedOption(), 19);
    QVERIFY(editorsOpen(*m_registry).isEmpty());
}

void TemplateChooserTest::startingAtOnceOpensFlowers()
{
    TemplateChooserWindow* chooser = showChooser();
    // Flowers (Option5) is selected from the start, so Start Painting without any click opens
    // Form6.
    QVERIFY(child<QRadioButton>(chooser, "Option5")->isChecked());
    click(child(chooser, "Command2"));
    QCOMPARE(editorsOpen(*m_registry), QStringList{QStringLiteral("Form6")});
}

void TemplateChooserTest::startingTwiceKeepsOneWindowWithItsWork()
{
    TemplateChooserWindow* chooser = showChooser();
    click(child(chooser, "Option15"));
    click(child(chooser, "Command2"));
    auto* editor = qobject_cast<PaintingEditorWindow*>(m_registry->find(QStringLiteral("Form16")));
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.bmp"));
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(qRgb(200, 60, 20));
    QVERIFY(image.save(photo, "BMP"));
    // The next file dialog answers with this photo.
    m_desktop.answers = {photo};
    editor->openImage(0);
    editor->createPainting();
    // Snapshot of the editor's work, compared after the second start.
    const QImage work = child<PictureBox>(editor, "Picture3")->Image();

    // Starting the same template again reuses the open editor: same pointer, still one editor, and
    // its picture unchanged.
    click(child(chooser, "Command2"));
    QCOMPARE(m_registry->find(QStringLiteral("Form16")), editor);
    QCOMPARE(editorsOpen(*m_registry).size(), 1);
    QCOMPARE(child<PictureBox>(editor, "Picture3")->Image(), work);
}

void TemplateChooserTest::threeTemplatesGiveThreeWindows()
{
    TemplateChooserWindow* chooser = showChooser();
    // The chooser stays open between starts, so each selection is made on the same window.
    for (const char* option : {"Option7", "Option8", "Option12"}) {
        click(child(chooser, option));
        click(child(chooser, "Command2"));
    }
    QStringList editors = editorsOpen(*m_registry);
    // Sorted so the registry's order does not matter; string order puts "Form8" after "Form14".
    editors.sort();
    QCOMPARE(editors, QStringList({"Form10", "Form14", "Form8"}));
}

void TemplateChooserTest::closingTheChooserKeepsTheEditors()
{
    MainMenuWindow* menu = MainMenuWindow::show(*m_registry);
    click(child(menu, "Command6"));
    auto* chooser = qobject_cast<TemplateChooserWindow*>(m_registry->find(TemplateChooserWindow::name));
    click(child(chooser, "Option23"));
    click(child(chooser, "Command2"));
    click(child(menu, "Command6")); // to the front, selection kept
    QCOMPARE(m_registry->find(TemplateChooserWindow::name), chooser);
    QCOMPARE(chooser->selectedOption(), 23);

    // QPointer clears itself when the widget is destroyed; closing and then flushing deferred
    // deletes shows the chooser is deleted once closed.
    QPointer<QWidget> watch = chooser;
    QVERIFY(chooser->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);
    auto* editor = qobject_cast<PaintingEditorWindow*>(m_registry->find(QStringLiteral("Form25")));
    // The editor outlives the chooser that opened it and still works.
    QVERIFY(editor);
    editor->createPainting(); // still working

    click(child(menu, "Command6"));
    auto* fresh = qobject_cast<TemplateChooserWindow*>(m_registry->find(TemplateChooserWindow::name));
    // A newly made chooser starts at Flowers again; the earlier selection of 23 died with the old
    // window.
    QCOMPARE(fresh->selectedOption(), 5);
}

void TemplateChooserTest::aThumbnailClickChangesNothing()
{
    TemplateChooserWindow* chooser = showChooser();
    for (const char* thumbnail : {"Picture2", "Picture7", "Picture23"}) {
        QWidget* picture = child(chooser, thumbnail);
        // Thumbnails ignore the mouse, and childAt passes over such widgets.
        QVERIFY(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The click goes through the picture to the window beneath.
        const QPoint centre = picture->geometry().center();
        // The click goes to whatever childAt finds at the thumbnail's centre (a frame, or the
        // chooser itself), with the point mapped into that widget's coordinates.
        QTest::mouseClick(
            chooser->childAt(centre) ? chooser->childAt(centre) : chooser, Qt::LeftButton, {},
            (chooser->childAt(centre) ? chooser->childAt(centre) : chooser)->mapFrom(chooser, centre));
        QCOMPARE(chooser->selectedOption(), 5);
    }
    QVERIFY(editorsOpen(*m_registry).isEmpty());
}

void TemplateChooserTest::fromTheMainMenuToASavedPainting()
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("holiday.jpg"));
    // A 1200 by 900 scene: blue sky, a sand band over the bottom third from y = 600, and an orange
    // disc high on the right, so the top and bottom of the painting can be told apart.
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(40, 120, 200));
    painter.fillRect(0, 600, 1200, 300, QColor(230, 200, 120));
    painter.setBrush(QColor(250, 140, 30));
    painter.drawEllipse(QPoint(850, 250), 150, 150);
    painter.end();
    QVERIFY(image.save(photo, "JPEG", 90));
    const QString saved = dir.filePath(QStringLiteral("Flowers_large_front_p.bmp"));

    MainMenuWindow* menu = MainMenuWindow::show(*m_registry);
    click(child(menu, "Command6"));
    auto* chooser = qobject_cast<TemplateChooserWindow*>(m_registry->find(TemplateChooserWindow::name));
    click(child(chooser, "Option1"));
    click(child(chooser, "Command2"));
    auto* editor = qobject_cast<PaintingEditorWindow*>(m_registry->find(QStringLiteral("Form1")));
    QVERIFY(editor);
    // Two answers in order: the photo for the open dialog and the save path for the save dialog.
    m_desktop.answers = {photo, saved};
    // The editor's three buttons are pressed in turn, taking the two answers above.
    click(child(editor, "Command1"));
    click(child(editor, "Command2"));
    click(child(editor, "Command3"));
    // The last dialog shown carries the save file name.
    QCOMPARE(m_desktop.dialogs.last().fileName, QStringLiteral("Flowers_large_front_p.bmp"));
    QVERIFY(m_desktop.errors.isEmpty());

    // The same road walked with the program's parts alone: the photo stretched to
    // 55 by 59 and sheared onto the built-in sprite at (11, 173).
    PictureImage source(QSize(55, 59), QImage(), qRgb(224, 224, 224));
    // The photo is loaded straight into a 55 by 59 picture.
    source.PaintPicture(LoadPicture(photo, QSize(55, 59)));
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(1);
    PictureImage sprite(TemplateImages::sprite(record, 0));
    // 54 and 58 are the last column and row of the 55 by 59 source.
    SkewPicBox(source, sprite, 27.0f, 0, 0, 54, 58, 11, 173);

    // The saved file must be 136 by 384 and match the directly built sprite pixel for pixel; the
    // failure message gives the first mismatched x and y.
    const QImage file = LoadPicture(saved).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(file.size(), QSize(136, 384));
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 136; ++x)
            QVERIFY2(file.pixel(x, y) == sprite.Image().pixel(x, y),
                     qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    // The sky lands on top, the right way round: the painting's top-left at (11, 173) is blue.
    QVERIFY(qBlue(file.pixel(11, 173)) > 150 && qRed(file.pixel(11, 173)) < 100);
    // 231 is 173 + 58, the painting's bottom row, which must show the sand (red 230) rather than
    // the sky.
    QVERIFY(qRed(file.pixel(11, 231)) > 180); // the sand at its bottom-left
}

void TemplateChooserTest::theKeyboardMovesTheSelection()
{
    TemplateChooserWindow* chooser = showChooser();
    // The window must be active before focus and key events reach the options.
    chooser->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chooser));
    QCOMPARE(QApplication::focusWidget(), child(chooser, "Option5")); // on the selected Flowers
    // Down moves through Frame1 by position: Flowers at top 32, then M Abstract at 80, then Still
    // Life Fruit at 128.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(chooser->selectedOption(), 15); // M Abstract
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(chooser->selectedOption(), 1); // Still Life Fruit
    QCOMPARE(QApplication::focusWidget(), child(chooser, "Option1"));
    // Tab leaves the option group for the start button, and Space presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child(chooser, "Command2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(editorsOpen(*m_registry), QStringList{QStringLiteral("Form1")});
}

void TemplateChooserTest::thumbnailsHaveNames()
{
    TemplateChooserWindow* chooser = showChooser();
    QCOMPARE(child(chooser, "Picture7")->accessibleName(), QStringLiteral("Castle 1 painting"));
    QCOMPARE(child(chooser, "Frame4")->accessibleName(), QStringLiteral("Hot Date - Paintings5"));
}

void TemplateChooserTest::aClickAnywhereOnAnOptionSelectsIt_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("x");
    // x = 90 is past Neon's caption but inside its 98-pixel width; x = 55 is two pixels inside
    // Soda's 57.
    QTest::newRow("right of Neon's short caption") << 24 << 90;
    QTest::newRow("Soda's far edge") << 20 << 55;
    QTest::newRow("on the round mark, as ever") << 6 << 4;
}

void TemplateChooserTest::aClickAnywhereOnAnOptionSelectsIt()
{
    QFETCH(int, option);
    QFETCH(int, x);
    TemplateChooserWindow* chooser = showChooser();
    QWidget* button = child(chooser, QStringLiteral("Option%1").arg(option));
    // y is two pixels above the bottom edge, i.e. 15 of 17, away from the vertical middle.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(x, button->height() - 2));
    QCOMPARE(chooser->selectedOption(), option);
}

void TemplateChooserTest::theWindowsMenuIsToldWhereverTheMouseRests_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<QPoint>("at"); // in that control
    // Each point is in the named control's own coordinates.
    QTest::newRow("an option's caption") << "Option8" << QPoint(30, 8);
    QTest::newRow("a thumbnail") << "Picture9" << QPoint(20, 20);
    QTest::newRow("a frame between the options") << "Frame3" << QPoint(100, 150);
}

// The window's own menu of a player's own objects is found only by chance:
// wherever the mouse rests on the options, a tip tells of it.
void TemplateChooserTest::theWindowsMenuIsToldWhereverTheMouseRests()
{
    QFETCH(QString, over);
    QFETCH(QPoint, at);
    TemplateChooserWindow* chooser = showChooser();
    // The point is mapped into chooser coordinates, because tipAt finds the control under it
    // itself.
    const QString tip = TestSupport::tipAt(chooser, child(chooser, over)->mapTo(chooser, at));
    // Only the tip's opening words are fixed; the failure message shows the full tip text.
    QVERIFY2(
        tip.startsWith(QStringLiteral("Right-click anywhere here, or press the menu key, to paint a wall "
                                      "object of your own")),
        qPrintable(tip));
}

EASELCRAFT_TEST_MAIN(TemplateChooserTest)
#include "TemplateChooserTest.moc"
