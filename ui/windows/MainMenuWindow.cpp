/*
 * Builds the main menu: a titled frame with an icon over its caption, five labels of welcome and
 * notes, a frame of four actions, and an about frame with two link buttons and credit labels under
 * bold headings. Each button is wired through the registry. The buttons open the instructions or
 * template chooser window, open a web address, or end the program. The three address buttons share
 * openAddress, which shows the address in an error message when no browser can be started.
 */
#include "ui/windows/MainMenuWindow.h"

#include "ui/toolkit/ShellOpenUrl.h"
#include "ui/windows/AboutTexts.h"
#include "ui/windows/InstructionsWindow.h"

#include "painting/TemplateImages.h"
#include "ui/toolkit/Frame.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/toolkit/WindowStyle.h"
#include "ui/windows/TemplateChooserWindow.h"

#include <QLabel>
#include <QPushButton>

namespace {

// These are fixed texts, each shown in one label of the main frame, top to bottom in this order.
const QString welcome = QStringLiteral("Welcome to Easelcraft! ");
const QString firstNote = QStringLiteral("Before you proceed, I need to explain a few things to you.  This "
                                         "program is easy to use, but many people may "
                                         "find it complicated.  I suggest everyone to read the Instructions "
                                         "by clicking on the button below.  After "
                                         "reading, you will get a better understanding on how to use this "
                                         "tool.  I tried to program this as easily as "
                                         "possible, but I'm not that great of a programmer yet.");
const QString toolNote = QStringLiteral(
    "Please note that you need The Sims Transmogrifier 2.0 in order for this program to work properly.  You "
    "can "
    "obtain this great tool by clicking on the \"Download The Sims Transmogrifier\" button below.");
const QString screenNote = QStringLiteral("Ah, and another thing.  This program would be best if you had "
                                          "your computer screen resolution set to 1024 x "
                                          "768.  The reason this is needed is because some parts of this "
                                          "program have many smaller parts to it, that take "
                                          "up a lot of the screen.  Please change this now if you haven't.");
const QString closing = QStringLiteral(
    "Now, please select your template painting below and hit the Start Painting button.  Enjoy!!!");

} // namespace

// Goes through the registry with the window's name and a factory lambda that builds a new menu
// when the registry calls it.
MainMenuWindow* MainMenuWindow::show(WindowRegistry& registry)
{
    return registry.show<MainMenuWindow>(name, [&registry] { return new MainMenuWindow(registry); });
}

MainMenuWindow::MainMenuWindow(WindowRegistry& registry) : m_registry(registry)
{
    using namespace WindowStyle;
    // The frames and labels below are placed with fixed pixel geometry inside this 624 by 450
    // client area.
    applyToWindow(this, name, {624, 450}, TemplateImages::windowIcon());

    Frame* main = frame(this, QStringLiteral("Frame5"), QStringLiteral("   Easelcraft"), {8, 8, 609, 433});
    main->setCaptionFont(titleFont());
    // The icon stands over the caption's leading spaces, just before the title.
    auto* picture = new PictureBox(QStringLiteral("Picture1"),
                                   PictureImage(QSize(32, 32), TemplateImages::windowIconImage(), navy),
                                   PictureBox::Border::None, main);
    // The image carries no text, so this name gives a screen reader something to say for it.
    picture->setAccessibleName(QStringLiteral("Easelcraft icon"));
    picture->move(8, 0);
    // Clicks on the icon pass through to the frame beneath, so the picture adds no mouse behaviour
    // of its own.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);

    label(main, QStringLiteral("Label2"), welcome, {8, 48, 425, 17});
    label(main, QStringLiteral("Label11"), firstNote, {8, 72, 433, 57});
    label(main, QStringLiteral("Label12"), toolNote, {8, 136, 433, 41});
    label(main, QStringLiteral("Label13"), screenNote, {8, 184, 433, 57});
    label(main, QStringLiteral("Label3"), closing, {8, 248, 425, 17});

    // The action frame sits under the last note inside the main frame, with its four buttons
    // stacked 32 pixels apart, starting 24 pixels down.
    Frame* actions =
        frame(main, QStringLiteral("Frame1"), QStringLiteral("What do you want to do?"), {8, 272, 433, 153});
    QPushButton* instructions = button(actions, QStringLiteral("Command2"),
                                       QStringLiteral("Read the Instructions!"), {8, 24, 417, 25});
    QPushButton* begin = button(actions, QStringLiteral("Command6"),
                                QStringLiteral("Shut-up and Let Me Begin Painting!"), {8, 56, 417, 25});
    QPushButton* download = button(actions, QStringLiteral("Command1"),
                                   QStringLiteral("Download The Sims Transmogrifier 2.0!"), {8, 88, 417, 25});
    QPushButton* exit =
        button(actions, QStringLiteral("Command3"), QStringLiteral("Exit This Program!"), {8, 120, 417, 25});

    // The about frame runs down the right side of the main frame, beside the notes, at x 448 of
    // the 609-pixel-wide frame.
    Frame* about = frame(main, QStringLiteral("Frame4"), QStringLiteral("About:"), {448, 24, 153, 401});
    QPushButton* maker =
        button(about, QStringLiteral("Command5"), QStringLiteral("Tillbrook"), {8, 16, 137, 25});
    QPushButton* fans =
        button(about, QStringLiteral("Command4"), QStringLiteral("Quillmere"), {8, 48, 137, 25});
    // Each heading label is made bold after it is created; the other labels keep whatever font
    // label() gives them.
    label(about, QStringLiteral("Label8"), AboutTexts::authorHeading, {8, 80, 97, 17})->setFont(boldFont());
    label(about, QStringLiteral("Label7"), AboutTexts::authorAddress, {8, 96, 121, 17});
    label(about, QStringLiteral("Label6"), AboutTexts::copyrightHeading, {8, 120, 113, 17})
        ->setFont(boldFont());
    label(about, QStringLiteral("Label4"), AboutTexts::copyrightHolder, {8, 136, 97, 17});
    label(about, QStringLiteral("Label5"), AboutTexts::thanksHeading, {8, 160, 113, 17})->setFont(boldFont());
    label(about, QStringLiteral("Label1"), AboutTexts::thanks, {8, 176, 137, 17});

    // Each lambda captures only this and reaches the registry through the member reference, so the
    // connections depend on the registry outliving the window.
    m_registry.connectAction(instructions, this, [this] { InstructionsWindow::show(m_registry); });
    m_registry.connectAction(begin, this, [this] { TemplateChooserWindow::show(m_registry); });
    m_registry.connectAction(download, this, [this] { openAddress(AboutTexts::transmogrifierAddress); });
    m_registry.connectAction(maker, this, [this] { openAddress(AboutTexts::tillbrookAddress); });
    m_registry.connectAction(fans, this, [this] { openAddress(AboutTexts::quillmereAddress); });
    // Exit goes through the registry, which is handed this window; nothing is closed directly
    // here.
    m_registry.connectAction(exit, this, [this] { m_registry.exitProgram(this); });
}

// Used by the three link buttons, so any error it shows is parented to this window.
void MainMenuWindow::openAddress(const QString& address)
{
    // Where no browser can be started the address is shown instead, to be copied.
    constexpr qint32 lastFailure = 32;
    // The registry's openUrl service is passed to ShellOpenUrl. A result at or below lastFailure
    // counts as no browser opened, and only then, and only if a showError service is set, does the
    // message with the address appear.
    if (ShellOpenUrl(address, m_registry.services().openUrl) <= lastFailure &&
        m_registry.services().showError)
        m_registry.services().showError(
            this, QStringLiteral("No web browser could be opened for this address. You can copy it from here:"
                                 "\n\n%1")
                      .arg(address));
}
