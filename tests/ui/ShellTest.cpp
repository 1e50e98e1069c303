/*
 * Exercises the program's windows as a user meets them: the main menu, the instructions and the
 * template chooser. All of them open through a WindowRegistry backed by a FakeDesktop, whose
 * openedUrls and errors record what the windows asked the desktop for. Before each test, init()
 * rebuilds the fake desktop and registry and shows the main menu; cleanup() deletes every window
 * the registry still lists, then the registry, so no window carries over. The tests check layout,
 * texts, fonts and colours, keyboard and focus behaviour, and how windows are found, reused and
 * destroyed. They also check which addresses ShellOpenUrl hands on to an opener.
 */
#include "tests/support/TestSupport.h"
#include "tests/ui/FakeDesktop.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/TextFit.h"
#include "tests/ui/WidgetSupport.h"

#include "painting/TemplateImages.h"
#include "ui/toolkit/Frame.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/toolkit/ShellOpenUrl.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/toolkit/WindowStyle.h"
#include "ui/windows/InstructionTexts.h"
#include "ui/windows/InstructionsWindow.h"
#include "ui/windows/MainMenuWindow.h"
#include "ui/windows/TemplateChooserWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using TestSupport::child;
using TestSupport::click;

namespace {

// Deletes objects whose deleteLater() is pending, as the event loop would; a window with
// WA_DeleteOnClose is destroyed this way after close(), so tests call this before checking that a
// QPointer has gone null.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class ShellTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsStandWhereTheyBelong_data();
    void controlsStandWhereTheyBelong();
    void mainMenuShowsItsTexts();
    void everyTextFitsItsControl();
    void windowsShareTheLook();
    void webButtonsHandTheirAddressOverEachTime();
    void shellOpenUrlPassesOnlyWebAddresses_data();
    void shellOpenUrlPassesOnlyWebAddresses();
    void showingAnOpenWindowBringsItBackAsLeft();
    void closingTheMainMenuLeavesTheOthersWorking();
    void exitEndsEveryWindowAtOnce();
    void aClosedWindowIsNeverShownAgain();
    void anAddressNoBrowserTookIsShownToCopy();
    void returnAndEnterPressTheFocusedButton();
    void focusIsClearlyMarked();
    void aTextWithTheKeyboardIsMarked();
    void scrollBarArrowsShow();
    void picturesAndFramesHaveNames();
    void instructionTextsAreExact();
    void instructionsOpenOnTheFirstPageAtTheTop();
    void switchingPagesKeepsEachScrollPosition();
    void instructionsAreReadOnlyButSelectable();
    void focusRunsInTheGivenOrder();
    void closingInstructionsDestroysThem();

private:
    // Its openedUrls and errors are what the tests read to see what the windows asked for.
    FakeDesktop m_desktop;
    // Held by pointer so init() can build a fresh one for each test and cleanup() can destroy it
    // after the windows it lists.
    std::unique_ptr<WindowRegistry> m_registry;
    // Not owned here: the menu deletes itself on close, so a test that closes it must not use this
    // pointer afterwards.
    MainMenuWindow* m_menu = nullptr;
};

// QtTest calls this before every test function and before each data row of
// controlsStandWhereTheyBelong.
void ShellTest::init()
{
    // Reset before the registry is built, so the registry takes its services from this test's
    // desktop with empty records.
    m_desktop = FakeDesktop();
    m_registry = std::make_unique<WindowRegistry>(m_desktop.services());
    m_menu = MainMenuWindow::show(*m_registry);
}

void ShellTest::cleanup()
{
    // Each window still open is deleted through its name before the registry that lists them goes.
    for (const QString& name : m_registry->openWindows())
        delete m_registry->find(name);
    m_registry.reset();
}

void ShellTest::controlsStandWhereTheyBelong_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("geometry");

    // Each row gives the window, the control, the name of the widget expected as its direct
    // parent, and the control's geometry in that parent's coordinates; the row title is window and
    // control, e.g. Form2 Frame5.
    const auto row = [](const char* window, const char* control, const char* container, QRect geometry) {
        QTest::addRow("%s %s", window, control) << window << control << container << geometry;
    };
    row("Form2", "Frame5", "Form2", {8, 8, 609, 433});
    row("Form2", "Picture1", "Frame5", {8, 0, 32, 32});
    row("Form2", "Label2", "Frame5", {8, 48, 425, 17});
    row("Form2", "Label11", "Frame5", {8, 72, 433, 57});
    row("Form2", "Label12", "Frame5", {8, 136, 433, 41});
    row("Form2", "Label13", "Frame5", {8, 184, 433, 57});
    row("Form2", "Label3", "Frame5", {8, 248, 425, 17});
    row("Form2", "Frame1", "Frame5", {8, 272, 433, 153});
    row("Form2", "Command2", "Frame1", {8, 24, 417, 25});
    row("Form2", "Command6", "Frame1", {8, 56, 417, 25});
    row("Form2", "Command1", "Frame1", {8, 88, 417, 25});
    row("Form2", "Command3", "Frame1", {8, 120, 417, 25});
    row("Form2", "Frame4", "Frame5", {448, 24, 153, 401});
    row("Form2", "Command5", "Frame4", {8, 16, 137, 25});
    row("Form2", "Command4", "Frame4", {8, 48, 137, 25});
    row("Form2", "Label8", "Frame4", {8, 80, 97, 17});
    row("Form2", "Label7", "Frame4", {8, 96, 121, 17});
    row("Form2", "Label6", "Frame4", {8, 120, 113, 17});
    row("Form2", "Label4", "Frame4", {8, 136, 97, 17});
    row("Form2", "Label5", "Frame4", {8, 160, 113, 17});
    row("Form2", "Label1", "Frame4", {8, 176, 137, 17});
    row("Form19", "Command1", "Form19", {8, 8, 177, 25});
    row("Form19", "Command2", "Form19", {192, 8, 177, 25});
    // Text1 and Text2 share one rectangle: they are the two pages of the instructions, only one
    // shown at a time.
    row("Form19", "Text1", "Form19", {8, 40, 361, 409});
    row("Form19", "Text2", "Form19", {8, 40, 361, 409});
    row("Form19", "Command3", "Form19", {8, 456, 361, 25});
}

void ShellTest::controlsStandWhereTheyBelong()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, container);
    QFETCH(QRect, geometry);

    // Rows naming the instructions window open it through the registry; all other rows look in the
    // main menu shown by init().
    QWidget* top = window == InstructionsWindow::name ? InstructionsWindow::show(*m_registry)
                                                      : static_cast<QWidget*>(m_menu);
    QWidget* widget = child(top, control);
    // Checking the direct parent means a control in the right window but outside its frame still
    // fails.
    QCOMPARE(widget->parentWidget()->objectName(), container);
    // geometry() is relative to that parent, so for controls inside frames the numbers are
    // positions inside the frame.
    QCOMPARE(widget->geometry(), geometry);
}

void ShellTest::mainMenuShowsItsTexts()
{
    QCOMPARE(child<Frame>(m_menu, "Frame5")->caption(), QStringLiteral("   Easelcraft"));
    QCOMPARE(child<Frame>(m_menu, "Frame1")->caption(), QStringLiteral("What do you want to do?"));
    QCOMPARE(child<Frame>(m_menu, "Frame4")->caption(), QStringLiteral("About:"));
    QCOMPARE(child<QLabel>(m_menu, "Label2")->text(), QStringLiteral("Welcome to Easelcraft! "));
    QVERIFY(child<QLabel>(m_menu, "Label11")
                ->text()
                .startsWith("Before you proceed, I need to explain a few things "
                            "to you.  This program is easy to use,"));
    QVERIFY(child<QLabel>(m_menu, "Label11")->text().endsWith("but I'm not that great of a programmer yet."));
    QCOMPARE(child<QLabel>(m_menu, "Label12")->text(),
             QStringLiteral(
                 "Please note that you need The Sims Transmogrifier 2.0 in order for this program to work "
                 "properly.  You can obtain this great tool by clicking on the \"Download The Sims "
                 "Transmogrifier\" button below."));
    QVERIFY(child<QLabel>(m_menu, "Label13")->text().contains("set to 1024 x 768.  The reason"));
    QCOMPARE(
        child<QLabel>(m_menu, "Label3")->text(),
        QStringLiteral("Now, please select your template painting below and hit the Start Painting button.  "
                       "Enjoy!!!"));
    // No label text carries a line break of its own.
    for (const char* label : {"Label2", "Label11", "Label12", "Label13", "Label3"})
        QVERIFY(!child<QLabel>(m_menu, label)->text().contains('\n'));

    const QMap<QString, QString> captions = {{"Command2", "Read the Instructions!"},
                                             {"Command6", "Shut-up and Let Me Begin Painting!"},
                                             {"Command1", "Download The Sims Transmogrifier 2.0!"},
                                             {"Command3", "Exit This Program!"},
                                             {"Command5", "Tillbrook"},
                                             {"Command4", "Quillmere"}};
    for (auto it = captions.begin(); it != captions.end(); ++it) {
        QPushButton* button = child<QPushButton>(m_menu, it.key());
        QCOMPARE(button->text(), it.value());
        // None of these buttons may be default or auto-default, so Return in the menu presses the
        // button with focus rather than one fixed button.
        QVERIFY(!button->autoDefault() && !button->isDefault());
    }

    const QFont title = child<Frame>(m_menu, "Frame5")->captionFont();
    QVERIFY(title.bold());
    // A pixel size, not a point size, so the caption measures the same whatever dpi the screen
    // reports.
    QCOMPARE(title.pixelSize(), 35);
    for (const char* heading : {"Label8", "Label6", "Label5"})
        QVERIFY(child<QLabel>(m_menu, heading)->font().bold());
    for (const char* plain : {"Label7", "Label4", "Label1", "Label2", "Label11"}) {
        QVERIFY(!child<QLabel>(m_menu, plain)->font().bold());
        QCOMPARE(child<QLabel>(m_menu, plain)->font().pixelSize(), 11);
    }
    // The icon stands on the navy, its transparent pixels showing through.
    const PictureBox* icon = child<PictureBox>(m_menu, "Picture1");
    QCOMPARE(icon->Image().pixel(0, 0), WindowStyle::navy);
    QVERIFY(icon->Image().pixel(15, 20) != WindowStyle::navy);
}

void ShellTest::everyTextFitsItsControl()
{
    // Comparing with an empty string makes a failure print whatever text was reported as not
    // fitting.
    QCOMPARE(textThatDoesNotFit(m_menu), QString());
    QCOMPARE(textThatDoesNotFit(InstructionsWindow::show(*m_registry)), QString());
}

void ShellTest::windowsShareTheLook()
{
    // Each window with the one size it may have; size, minimum and maximum must all agree, so it
    // cannot be resized.
    const QList<QPair<QWidget*, QSize>> windows = {{m_menu, {624, 450}},
                                                   {InstructionsWindow::show(*m_registry), {378, 489}}};
    for (const auto& [window, size] : windows) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Easelcraft"));
        QCOMPARE(window->size(), size);
        QCOMPARE(window->minimumSize(), size);
        QCOMPARE(window->maximumSize(), size);
        // A fixed-size window offers minimise and close but no maximise.
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        // Converted to ARGB32 so alpha is kept and the comparison with the stored icon image is
        // pixel by pixel.
        QCOMPARE(window->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 TemplateImages::windowIconImage());
        QCOMPARE(window->palette().color(QPalette::Window), QColor(0, 0, 128));
        QCOMPARE(window->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QCOMPARE(window->palette().color(QPalette::Button), QColor(255, 255, 255));
        // No caption may contain &, so no button in these windows gets a mnemonic letter.
        for (QPushButton* button : window->findChildren<QPushButton*>())
            QVERIFY(!button->text().contains('&'));
        // The font the layouts were measured in, whatever the system has installed.
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (qobject_cast<QPushButton*>(control) || qobject_cast<QLabel*>(control))
                QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Liberation Sans"));
        }
    }
}

void ShellTest::webButtonsHandTheirAddressOverEachTime()
{
    // Clicking the same button twice must open its address twice: nothing is skipped after the
    // first time.
    click(m_menu, "Command1");
    click(m_menu, "Command1");
    click(m_menu, "Command5");
    click(m_menu, "Command4");
    QCOMPARE(m_desktop.openedUrls,
             QList<QUrl>({QUrl("http://transmogrifier.example"), QUrl("http://transmogrifier.example"),
                          QUrl("http://tillbrook.example"), QUrl("http://quillmere.example")}));
    QVERIFY(m_desktop.errors.isEmpty());
    for (const QUrl& url : m_desktop.openedUrls) {
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        QVERIFY(!url.host().isEmpty());
        // Each address is a bare host, with no path, query or fragment.
        QVERIFY(url.path().isEmpty() && !url.hasQuery() && !url.hasFragment());
    }
    // The web buttons open no window of the program's own.
    QCOMPARE(m_registry->openWindows(), QStringList{MainMenuWindow::name});
}

void ShellTest::shellOpenUrlPassesOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("http") << "http://tillbrook.example" << true;
    QTest::newRow("https") << "https://quillmere.example" << true;
    QTest::newRow("a local file") << "file:///etc/passwd" << false;
    QTest::newRow("a script") << "javascript:alert(1)" << false;
    QTest::newRow("a command line") << "xterm -e rm -rf ~" << false;
    QTest::newRow("nothing") << "" << false;
}

void ShellTest::shellOpenUrlPassesOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, handedOver);
    QList<QUrl> seen;
    bool answer = true;
    const auto opener = [&](const QUrl& url) {
        seen << url;
        return answer;
    };
    // Above 32 means the address was handed over; 32 or less means it was refused, whether
    // ShellOpenUrl rejected it itself or the opener turned it down.
    const qint32 result = ShellOpenUrl(address, opener);
    // Rejected addresses never reach the opener at all.
    QCOMPARE(seen.size(), handedOver ? 1 : 0);
    QCOMPARE(result > 32, handedOver);
    if (handedOver) {
        // The address reaches the opener unchanged.
        QCOMPARE(seen.first().toString(), address);
        answer = false; // no browser on this desktop
        // With the opener returning false, the result falls to 32 or below, the same range as a
        // rejected address.
        QVERIFY(ShellOpenUrl(address, opener) <= 32);
    }
}

void ShellTest::showingAnOpenWindowBringsItBackAsLeft()
{
    click(m_menu, "Command2");
    // qobject_cast gives null if the window under that name is not an InstructionsWindow.
    auto* instructions = qobject_cast<InstructionsWindow*>(m_registry->find(InstructionsWindow::name));
    QVERIFY(instructions);
    // Moves the instructions to the second page before they are asked for again.
    click(instructions, "Command2");
    QCOMPARE(instructions->page(), InstructionsWindow::Page::MultiTiled);

    click(m_menu, "Command2");
    // Asking again returns the same window object, not a new one.
    QCOMPARE(m_registry->find(InstructionsWindow::name), instructions);
    QCOMPARE(instructions->page(), InstructionsWindow::Page::MultiTiled);
    QVERIFY(child(instructions, "Text2")->isVisible());
    QVERIFY(!child(instructions, "Text1")->isVisible());
    QVERIFY(instructions->isVisible());
    // The window is still a top-level widget and is listed only once.
    QCOMPARE(QApplication::topLevelWidgets().count(instructions), 1);
}

void ShellTest::closingTheMainMenuLeavesTheOthersWorking()
{
    click(m_menu, "Command2");
    QPointer<QWidget> instructions = m_registry->find(InstructionsWindow::name);
    QPointer<QWidget> menu = m_menu;
    // close() returns true when the menu accepts closing; with delete-on-close, its deletion is
    // only queued.
    QVERIFY(m_menu->close());
    flushDeletes();
    QVERIFY(!menu);
    QVERIFY(instructions);
    // The registry drops the closed menu and keeps the instructions.
    QCOMPARE(m_registry->openWindows(), QStringList{InstructionsWindow::name});
    click(instructions, "Command2");
    QVERIFY(child(instructions, "Text2")->isVisible());
}

void ShellTest::exitEndsEveryWindowAtOnce()
{
    click(m_menu, "Command2");
    click(m_menu, "Command6");
    // The menu and the two windows just opened make three.
    QCOMPARE(m_registry->openWindows().size(), 3);
    // These QPointers turn null when their windows are destroyed, which the checks after the loop
    // rely on.
    QList<QPointer<QWidget>> windows;
    for (const QString& name : m_registry->openWindows())
        windows << m_registry->find(name);

    // The program's event loop ends only when it is told to; a watchdog answers
    // for a button that does not tell it.
    QTimer::singleShot(0, m_menu, [this, &windows] {
        click(m_menu, "Command3");
        for (const QPointer<QWidget>& window : windows)
            QVERIFY(window && !window->isVisible()); // all gone from the screen together
    });
    // If nothing ends the loop within five seconds, this ends it with 99, which fails the
    // comparison with 0 below instead of hanging the run.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    // 0 means Command3 ended the loop itself with a normal exit code.
    QCOMPARE(QCoreApplication::exec(), 0);
    flushDeletes();
    for (const QPointer<QWidget>& window : windows)
        QVERIFY(!window);
    // With every window destroyed the registry lists none, so cleanup() has nothing left to
    // delete.
    QVERIFY(m_registry->openWindows().isEmpty());
}

void ShellTest::aClosedWindowIsNeverShownAgain()
{
    click(m_menu, "Command2");
    QPointer<QWidget> closed = m_registry->find(InstructionsWindow::name);
    QVERIFY(closed->close());
    // Qt deletes it only when control returns to the event loop; until then the
    // registry must not hand it out again.
    QVERIFY(closed);
    QVERIFY(!m_registry->find(InstructionsWindow::name));
    click(m_menu, "Command2");
    QWidget* fresh = m_registry->find(InstructionsWindow::name);
    // A new window is made rather than the closed one being shown again.
    QVERIFY(fresh && fresh != closed.data());
    QVERIFY(fresh->isVisible());
    flushDeletes();
    QVERIFY(!closed);
    // After the old window is destroyed, find() still returns the new one, so that deletion did
    // not unregister the replacement.
    QCOMPARE(m_registry->find(InstructionsWindow::name), fresh);
    // The typed find returns null when the window under that name is of another kind.
    QCOMPARE(m_registry->find<InstructionsWindow>(MainMenuWindow::name), nullptr); // looked up by kind too
}

void ShellTest::anAddressNoBrowserTookIsShownToCopy()
{
    FakeDesktop noBrowser;
    // A copy of this desktop's services with only openUrl swapped; messages still land in
    // noBrowser.errors.
    DesktopServices services = noBrowser.services();
    services.openUrl = [](const QUrl&) { return false; }; // the desktop could start no browser
    WindowRegistry registry(services);
    MainMenuWindow* menu = MainMenuWindow::show(registry);
    click(menu, "Command5");
    // One message for the failed address, and it contains the address so the user can copy it.
    QCOMPARE(noBrowser.errors.size(), 1);
    QVERIFY2(noBrowser.errors.first().contains("http://tillbrook.example"),
             qPrintable(noBrowser.errors.first()));
    // This menu belongs to a local registry, not m_registry, so cleanup() would not delete it.
    delete menu;
}

void ShellTest::returnAndEnterPressTheFocusedButton()
{
    m_menu->activateWindow();
    // Key clicks go to the active window; without activation the keypress could reach nothing.
    QVERIFY(QTest::qWaitForWindowActive(m_menu));
    auto* instructions = child<QPushButton>(m_menu, "Command2");
    instructions->setFocus();
    QSignalSpy clicked(instructions, &QPushButton::clicked);
    QTest::keyClick(instructions, Qt::Key_Return);
    // wait() runs the event loop until clicked fires, giving it at most a second.
    QVERIFY(clicked.wait(1000));
    QVERIFY(m_registry->find(InstructionsWindow::name));

    auto* download = child<QPushButton>(m_menu, "Command1");
    download->setFocus();
    // Enter on the keypad carries KeypadModifier and must act as Return does.
    QTest::keyClick(download, Qt::Key_Enter, Qt::KeypadModifier);
    // QTRY_COMPARE polls with events processed, since the press may be handled a moment later.
    QTRY_COMPARE(m_desktop.openedUrls.size(), 1);
}

void ShellTest::focusIsClearlyMarked()
{
    // What a focused button looks like beside the same button without focus: the
    // mark must be drawn in the caption's own dark colour, not a faint tint.
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu));
    auto* button = child<QPushButton>(m_menu, "Command5");
    // Focus goes to a neighbouring button first, so the plain grab shows this button without
    // focus.
    child(m_menu, "Command4")->setFocus();
    const QImage plain = button->grab().toImage();
    button->setFocus();
    QVERIFY(button->hasFocus());
    const QImage focused = button->grab().toImage();
    int darkened = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (qGray(focused.pixel(x, y)) < 80 && qGray(plain.pixel(x, y)) > 200)
                ++darkened;
    QVERIFY2(darkened > 40, qPrintable(QStringLiteral("%1 pixels darkened").arg(darkened)));
}

void ShellTest::aTextWithTheKeyboardIsMarked()
{
    // Tab walks into the instructions' text, where a caret a pixel wide is easily
    // missed: its edge gets light dots on the navy.
    InstructionsWindow* window = InstructionsWindow::show(*m_registry);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* text = child<QPlainTextEdit>(window, "Text1");
    // Focus is put elsewhere first, so the plain grab shows the text box without focus.
    child(window, "Command1")->setFocus();
    const QImage plain = text->grab().toImage();
    text->setFocus();
    QVERIFY(text->hasFocus());
    const QImage focused = text->grab().toImage();
    int lightened = 0;
    int edge = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (x == 0 || y == 0 || x == plain.width() - 1 || y == plain.height() - 1) {
                ++edge;
                // A pixel counts if it goes from dark (grey below 100) to light (grey above 200).
                lightened += qGray(focused.pixel(x, y)) > 200 && qGray(plain.pixel(x, y)) < 100;
            }
    // The dots need not be unbroken; more than a quarter of the ring is enough. For a 361 by 409
    // box the ring is 2*361 + 2*409 - 4 = 1536 pixels, so more than 384 must lighten.
    QVERIFY2(lightened > edge / 4,
             qPrintable(QStringLiteral("%1 of %2 pixels lightened").arg(lightened).arg(edge)));
}

void ShellTest::scrollBarArrowsShow()
{
    InstructionsWindow* window = InstructionsWindow::show(*m_registry);
    QScrollBar* bar = child<QPlainTextEdit>(window, "Text1")->verticalScrollBar();
    const QImage shown = bar->grab().toImage();
    // The arrow at the top end, inside the button's edge: dark marks on a light
    // button, where the window's white text would leave it white on white.
    int dark = 0;
    // Scans a square as wide as the bar at its top end, trimming 3 pixels from each side; for a
    // 16-pixel bar that is rows and columns 3 to 12.
    for (int y = 3; y < bar->width() - 3; ++y)
        for (int x = 3; x < bar->width() - 3; ++x)
            dark += qGray(shown.pixel(x, y)) < 100;
    QVERIFY2(dark > 4, qPrintable(QStringLiteral("%1 dark pixels in the arrow").arg(dark)));
}

void ShellTest::picturesAndFramesHaveNames()
{
    // These controls have no text of their own for a screen reader to read; the frame's name
    // leaves out the leading spaces its caption has.
    QCOMPARE(child(m_menu, "Picture1")->accessibleName(), QStringLiteral("Easelcraft icon"));
    QCOMPARE(child(m_menu, "Frame1")->accessibleName(), QStringLiteral("What do you want to do?"));
    QCOMPARE(child(m_menu, "Frame5")->accessibleName(), QStringLiteral("Easelcraft"));
}

void ShellTest::instructionTextsAreExact()
{
    // Each text paired with its exact length in characters, line endings included.
    const QList<QPair<QString, int>> texts = {{InstructionTexts::singleTiled, 2907},
                                              {InstructionTexts::multiTiled, 3046}};
    // Every line ends in CR LF and no CR or LF stands alone, so the three counts below must be
    // equal.
    const QList<int> lineCounts = {29, 58};
    for (int i = 0; i < 2; ++i) {
        const QString& text = texts[i].first;
        QCOMPARE(text.size(), texts[i].second);
        QVERIFY(text.endsWith("\r\n"));
        QCOMPARE(text.count("\r\n"), lineCounts[i]);
        QCOMPARE(text.count('\n'), lineCounts[i]);
        QCOMPARE(text.count('\r'), lineCounts[i]);
        // Apart from line endings, only printable ASCII is allowed.
        for (QChar c : text)
            QVERIFY(c == '\r' || c == '\n' || (c.unicode() >= 32 && c.unicode() < 127));
    }
    QVERIFY(InstructionTexts::singleTiled.startsWith(
        "Welcome to the Instructions for Single-Tiled Paintings!\r\n\r\n"));
    QVERIFY(InstructionTexts::singleTiled.contains(
        "you must have The Sims Transmogrifier 2.0 in order \r\nfor this"));
    QVERIFY(InstructionTexts::singleTiled.endsWith("and you have a brand new painting!\r\n"));
    QVERIFY(InstructionTexts::multiTiled.contains(
        "Select your Multi-Tiled Painting then hit the \"Clone Object\" "
        "button.  \r\nGive your object"));
    QVERIFY(InstructionTexts::multiTiled.endsWith("description, \r\nand you have a brand new painting!\r\n"));
    // The export that holds every zoom, and the way to a wall object of the
    // player's own, named as the chooser's menu names it.
    TemplateChooserWindow* chooser = TemplateChooserWindow::show(*m_registry);
    // Reads the chooser's own menu text without its &, so the instructions must quote whatever the
    // menu actually says.
    const QString ownObject = QStringLiteral("\"%1\"").arg(
        TestSupport::action(chooser->objectMenu(), "newObjectAction")->text().remove(QLatin1Char('&')));
    for (const QString& text : {InstructionTexts::singleTiled, InstructionTexts::multiTiled}) {
        QVERIFY(text.contains("the \"All Zooms, One Channel\" option"));
        QVERIFY(!text.contains("One Zoom"));
        // A space followed by CR LF inside the sentence is turned back into a single space, since
        // the texts break lines mid-sentence.
        QVERIFY2(QString(text)
                     .replace(" \r\n", " ")
                     .contains("right-click the window that lists the paintings "
                               "and choose " +
                               ownObject),
                 qPrintable(ownObject));
    }

    InstructionsWindow* window = InstructionsWindow::show(*m_registry);
    // toPlainText() joins lines with \n, so the CR LF texts are compared after the same change.
    QCOMPARE(child<QPlainTextEdit>(window, "Text1")->toPlainText(),
             QString(InstructionTexts::singleTiled).replace("\r\n", "\n"));
    QCOMPARE(child<QPlainTextEdit>(window, "Text2")->toPlainText(),
             QString(InstructionTexts::multiTiled).replace("\r\n", "\n"));
}

void ShellTest::instructionsOpenOnTheFirstPageAtTheTop()
{
    InstructionsWindow* window = InstructionsWindow::show(*m_registry);
    QVERIFY(child(window, "Text1")->isVisible());
    QVERIFY(!child(window, "Text2")->isVisible());
    for (const char* box : {"Text1", "Text2"}) {
        auto* text = child<QPlainTextEdit>(window, box);
        // Both pages start scrolled to the top, including the hidden one.
        QCOMPARE(text->verticalScrollBar()->value(), 0);
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // If the text fit in the box, scroll positions could never move from 0 and the next test
        // would prove nothing.
        QVERIFY(text->verticalScrollBar()->maximum() > 0); // longer than the box
    }
}

void ShellTest::switchingPagesKeepsEachScrollPosition()
{
    InstructionsWindow* window = InstructionsWindow::show(*m_registry);
    // Scroll ranges exist only once the text is laid out in a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* single = child<QPlainTextEdit>(window, "Text1");
    auto* multi = child<QPlainTextEdit>(window, "Text2");
    QTextCursor selection = single->textCursor();
    // Selects characters 100 to 140 of the first page, to check that the selection survives
    // switching away and back.
    selection.setPosition(100);
    selection.setPosition(140, QTextCursor::KeepAnchor);
    single->setTextCursor(selection);
    // A text box scrolls by whole lines of its laid-out text: what it settles on is its position.
    single->verticalScrollBar()->setValue(12);
    const int singlePosition = single->verticalScrollBar()->value();
    // Only that it moved is checked, since the value it settles on depends on the layout.
    QVERIFY(singlePosition > 0);

    click(window, "Command2");
    multi->verticalScrollBar()->setValue(30);
    const int multiPosition = multi->verticalScrollBar()->value();
    // Different positions keep one page's value from passing as the other's.
    QVERIFY(multiPosition > 0 && multiPosition != singlePosition);
    click(window, "Command2"); // the page already shown: nothing changes
    click(window, "Command1");
    // Coming back, the page keeps both its scroll position and its selection.
    QCOMPARE(single->verticalScrollBar()->value(), singlePosition);
    QCOMPARE(single->textCursor().selectionStart(), 100);
    QCOMPARE(single->textCursor().selectionEnd(), 140);
    click(window, "Command2");
    QCOMPARE(multi->verticalScrollBar()->value(), multiPosition);
}

void ShellTest::instructionsAreReadOnlyButSelectable()
{
    InstructionsWindow* window = InstructionsWindow::show(*m_registry);
    auto* text = child<QPlainTextEdit>(window, "Text1");
    const QString before = text->toPlainText();
    // Typing, Backspace and Delete must all leave the text unchanged.
    QTest::keyClicks(text, "scribble");
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Delete);
    QCOMPARE(text->toPlainText(), before);
    QVERIFY(text->isReadOnly());
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    text->selectAll();
    // Select-all still works and covers every character.
    QCOMPARE(text->textCursor().selectedText().size(), before.size());
}

void ShellTest::focusRunsInTheGivenOrder()
{
    InstructionsWindow* window = InstructionsWindow::show(*m_registry);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The first page's text has focus as soon as the window is active.
    QCOMPARE(QApplication::focusWidget(), child(window, "Text1"));
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        // Each Tab goes from whatever widget has focus at that moment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // Text2 is hidden, so focus comes back round to Text1.
    QCOMPARE(order, QStringList({"Command1", "Command2", "Command3", "Text1"}));
    // After switching to the second page, Tab from Command3 reaches Text2, which now stands in the
    // order where Text1 stood.
    click(window, "Command2");
    child(window, "Command3")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text2"));
}

void ShellTest::closingInstructionsDestroysThem()
{
    // Closing is tried both with Command3 and with close().
    for (const bool byButton : {true, false}) {
        InstructionsWindow* window = InstructionsWindow::show(*m_registry);
        // The second page is shown first, so a reused window would open on it while a fresh one
        // opens on the first page.
        click(window, "Command2");
        QPointer<QWidget> watch = window;
        if (byButton)
            click(window, "Command3");
        else
            QVERIFY(window->close());
        flushDeletes();
        QVERIFY(!watch);
        QVERIFY(!m_registry->find(InstructionsWindow::name));
        click(m_menu, "Command2");
        auto* fresh = qobject_cast<InstructionsWindow*>(m_registry->find(InstructionsWindow::name));
        QCOMPARE(fresh->page(), InstructionsWindow::Page::SingleTiled);
        // The second page's scroll is back at 0 as well.
        QCOMPARE(child<QPlainTextEdit>(fresh, "Text2")->verticalScrollBar()->value(), 0);
        // Closed again so the next round starts with no instructions window.
        fresh->close();
        flushDeletes();
    }
}

EASELCRAFT_TEST_MAIN(ShellTest)
#include "ShellTest.moc"
