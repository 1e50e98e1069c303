/*
 * Shows two fixed instruction texts in one window, one page at a time. Both read-only boxes are
 * built at the same spot, and showPage hides whichever one is not chosen. Three buttons pick a
 * page or close the window, each wired through the registry, and the window opens on the
 * single-tiled page with the keyboard in its text.
 */
#include "ui/windows/InstructionsWindow.h"

#include "ui/windows/InstructionTexts.h"

#include "painting/TemplateImages.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/toolkit/WindowStyle.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

namespace {

// Both pages get a box with the same geometry, so the two overlap exactly and only visibility
// decides which one is seen.
QPlainTextEdit* textBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setGeometry(8, 40, 361, 409);
    // The texts keep their CR LF breaks; the box shows each as one line break.
    box->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box->setReadOnly(true);
    // Read-only yet selectable, so a player can still copy from the text with the mouse or the
    // keyboard.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WordWrap);
    // Tab leaves the box instead of being typed into it, which keeps the tab order set below
    // usable.
    box->setTabChangesFocus(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(WindowStyle::navy));
    palette.setColor(QPalette::Text, QColor(WindowStyle::white));
    box->setPalette(palette);
    // The window's white buttons and white text would leave the scroll bar's
    // arrows white on white: it keeps the style's own grey and black.
    box->verticalScrollBar()->setPalette(box->style()->standardPalette());
    return box;
}

} // namespace

InstructionsWindow* InstructionsWindow::show(WindowRegistry& registry)
{
    return registry.show<InstructionsWindow>(name, [&registry] { return new InstructionsWindow(registry); });
}

InstructionsWindow::InstructionsWindow(WindowRegistry& registry)
{
    using namespace WindowStyle;
    applyToWindow(this, name, {378, 489}, TemplateImages::windowIcon());

    QPushButton* single = button(this, QStringLiteral("Command1"),
                                 QStringLiteral("Single-Tiled Painting Instructions"), {8, 8, 177, 25});
    QPushButton* multi = button(this, QStringLiteral("Command2"),
                                QStringLiteral("Multi-Tiled Painting Instructions"), {192, 8, 177, 25});
    m_singleTiled = textBox(this, QStringLiteral("Text1"), InstructionTexts::singleTiled);
    m_multiTiled = textBox(this, QStringLiteral("Text2"), InstructionTexts::multiTiled);
    QPushButton* close = button(this, QStringLiteral("Command3"),
                                QStringLiteral("Close and Return to Easelcraft"), {8, 456, 361, 25});

    // The focus chain runs from the single-tiled text through the three buttons to the multi-tiled
    // text, and the hidden box is passed over.
    setTabOrder(m_singleTiled, single);
    setTabOrder(single, multi);
    setTabOrder(multi, close);
    setTabOrder(close, m_multiTiled);

    registry.connectAction(single, this, [this] { showPage(Page::SingleTiled); });
    registry.connectAction(multi, this, [this] { showPage(Page::MultiTiled); });
    // The member is named in full because the local button called close shadows the name inside
    // the lambda.
    registry.connectAction(close, this, [this] { QWidget::close(); });

    // Without this call both boxes would stay visible, one drawn over the other.
    showPage(Page::SingleTiled);
    m_singleTiled->setFocus();
}

void InstructionsWindow::showPage(Page page)
{
    m_page = page;
    m_singleTiled->setVisible(page == Page::SingleTiled);
    m_multiTiled->setVisible(page == Page::MultiTiled);
}
