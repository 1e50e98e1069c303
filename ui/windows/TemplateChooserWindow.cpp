#include "ui/windows/TemplateChooserWindow.h"

#include "painting/PaintingObject.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"

#include "ui/toolkit/Frame.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/toolkit/WindowStyle.h"
#include "ui/windows/ObjectFiles.h"
#include "ui/windows/ObjectMarkingWindow.h"
#include "ui/windows/PaintingEditorWindow.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Where each option stands; its thumbnail stands 48 pixels left of it and 8 higher.
struct OptionPlace
{
    int option;
    int left, top, width;
    const char* thumbnailBox;
};

constexpr OptionPlace places[] = {
    {1, 64, 128, 81, "Picture2"},     {2, 64, 176, 57, "Picture3"},    {3, 64, 272, 73, "Picture4"},
    {4, 64, 320, 95, "Picture5"},     {5, 64, 32, 65, "Picture6"},     {6, 264, 32, 63, "Picture7"},
    {7, 264, 128, 65, "Picture8"},    {8, 64, 224, 95, "Picture9"},    {9, 264, 224, 65, "Picture10"},
    {10, 264, 320, 65, "Picture11"},  {11, 264, 416, 65, "Picture12"}, {12, 464, 320, 97, "Picture13"},
    {13, 464, 368, 98, "Picture14"},  {14, 264, 80, 65, "Picture1"},   {15, 64, 80, 81, "Picture18"},
    {16, 264, 176, 113, "Picture20"}, {17, 264, 272, 63, "Picture21"}, {18, 464, 416, 103, "Picture17"},
    {19, 464, 200, 57, "Picture16"},  {20, 464, 248, 57, "Picture15"}, {21, 264, 368, 65, "Picture19"},
    {22, 464, 128, 103, "Picture22"}, {23, 464, 32, 97, "Picture24"},  {24, 464, 80, 98, "Picture23"},
};

struct GroupFrame
{
    const char* name;
    const char* caption;
    QRect geometry;
};

const GroupFrame frames[] = {
    {"Frame1", "The Sims - Paintings", {8, 8, 193, 449}},
    {"Frame2", "Livin Large - Paintings2", {208, 8, 193, 449}},
    {"Frame5", "House Party - Paintings3", {408, 8, 193, 161}},
    {"Frame4", "Hot Date - Paintings5", {408, 176, 193, 113}},
    {"Frame3", "Unleashed - Paintings7", {408, 296, 193, 161}},
};

constexpr int optionHeight = 17;

// A remembered object as the player named it, its file beside when the name
// is another: two objects of one name in different folders, or a file renamed
// since, are still told apart. A file that is no object any more goes by its
// name, and opening it says what is wrong.
QString recentItemText(const QString& file)
{
    const QString fileName = QFileInfo(file).fileName();
    QString text;
    try {
        const QString name = PaintingObject::read(file).name;
        text =
            name == QFileInfo(file).completeBaseName() ? name : QStringLiteral("%1 (%2)").arg(name, fileName);
    } catch (const ObjectError&) {
        text = fileName;
    }
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
constexpr int firstShown = 5; // Flowers

} // namespace

TemplateChooserWindow* TemplateChooserWindow::show(WindowRegistry& registry)
{
    return registry.show<TemplateChooserWindow>(name,
                                                [&registry] { return new TemplateChooserWindow(registry); });
}

TemplateChooserWindow::TemplateChooserWindow(WindowRegistry& registry)
    : m_registry(registry), m_options(new QButtonGroup(this)), m_objectMenu(new QMenu(this)),
      m_objectDialog(std::make_unique<CommonDialog>(this, registry.services().promptForFile))
{
    WindowStyle::applyToWindow(this, name, {609, 497}, TemplateImages::windowIcon());
    // Shown over any option too, which has no tip of its own: the window's
    // menu is otherwise found only by chance.
    setToolTip(QStringLiteral("Right-click anywhere here, or press the menu key, to paint a wall object of "
                              "your own:\nmark its canvas on the sprite you exported, or open its object "
                              "file again."));
    // The frames only group the options for the eye, beneath them.
    for (const GroupFrame& frame : frames)
        WindowStyle::frame(this, QLatin1String(frame.name), QLatin1String(frame.caption), frame.geometry);

    m_options->setExclusive(true);
    for (const OptionPlace& place : places) {
        const PaintingTemplate* record = TemplateCatalogue::byChooserOption(place.option);
        auto* picture =
            new PictureBox(QLatin1String(place.thumbnailBox),
                           PictureImage(TemplateImages::thumbnail(*record)), PictureBox::Border::None, this);
        picture->move(place.left - 48, place.top - 8);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setAccessibleName(QString::fromUtf8(record->ChooserCaption) + QStringLiteral(" painting"));

        QRadioButton* option = WindowStyle::option(this, QStringLiteral("Option%1").arg(place.option),
                                                   QString::fromUtf8(record->ChooserCaption),
                                                   {place.left, place.top, place.width, optionHeight});
        m_options->addButton(option, place.option);
    }

    QPushButton* start = WindowStyle::button(this, QStringLiteral("Command2"),
                                             QStringLiteral("Start Painting!"), {8, 464, 593, 25});
    start->setToolTip(
        QStringLiteral("Right-click the window, or press the menu key, to paint a wall object of "
                       "your own."));
    m_registry.connectAction(start, this, [this] { startPainting(); });
    fillObjectMenu();

    select(firstShown);
    // The keyboard starts on the selected option, so that the arrow keys move the
    // selection itself, as they do in any group of options.
    m_options->button(firstShown)->setFocus();
}

int TemplateChooserWindow::selectedOption() const
{
    return m_options->checkedId();
}

void TemplateChooserWindow::select(int option)
{
    if (QAbstractButton* button = m_options->button(option))
        button->setChecked(true);
}

// Painting any other wall object: marked anew on its sprite, or as its object
// file describes it; the objects used last at the bottom, for a second run.
void TemplateChooserWindow::fillObjectMenu()
{
    m_objectMenu->clear();
    m_objectMenu->setObjectName(QStringLiteral("objectMenu"));
    m_objectMenu->setToolTipsVisible(true); // where each object's file lies
    const auto add = [this](const char* itemName, const QString& text, std::function<void()> action) {
        QAction* item = m_objectMenu->addAction(text);
        item->setObjectName(QLatin1String(itemName));
        connect(item, &QAction::triggered, this,
                [this, action = std::move(action)] { m_registry.runAction(this, action); });
    };
    add("newObjectAction", QStringLiteral("Paint Another &Wall Object..."),
        [this] { ObjectMarkingWindow::show(m_registry); });
    add("openObjectAction", QStringLiteral("&Open an Object File..."), [this] { openObjectFile(); });
    const QStringList recent = ObjectFiles::recent(m_registry);
    if (!recent.isEmpty())
        m_objectMenu->addSeparator();
    for (int i = 0; i < int(recent.size()); ++i) {
        const QString file = recent[i];
        add("recentObjectAction", QStringLiteral("&%1 %2").arg(i + 1).arg(recentItemText(file)),
            [this, file] { ObjectFiles::open(m_registry, this, file); });
        m_objectMenu->actions().last()->setToolTip(QDir::toNativeSeparators(file));
    }
}

void TemplateChooserWindow::contextMenuEvent(QContextMenuEvent* event)
{
    fillObjectMenu();
    m_objectMenu->popup(event->globalPos());
}

void TemplateChooserWindow::openObjectFile()
{
    m_objectDialog->FileName = QString();
    m_objectDialog->Filter = ObjectFiles::openFilter();
    m_objectDialog->CancelError = false;
    if (const QStringList recent = ObjectFiles::recent(m_registry); !recent.isEmpty())
        m_objectDialog->InitDir = QFileInfo(recent.first()).absolutePath();
    m_objectDialog->ShowOpen();
    if (!m_objectDialog->FileName.isEmpty())
        ObjectFiles::open(m_registry, this, m_objectDialog->FileName);
}

void TemplateChooserWindow::startPainting()
{
    // Options are examined in number order; exactly one is selected.
    for (int option = 1; option <= 24; ++option)
        if (m_options->button(option)->isChecked())
            PaintingEditorWindow::show(m_registry, *TemplateCatalogue::byChooserOption(option));
}
