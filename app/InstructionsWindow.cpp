/*
 * Shows a small fixed-size window of painting instructions with two buttons that switch between
 * two read-only text pages and a third that closes it. The static show hands the window registry a
 * lambda that builds a new window under the class's name. The constructor places every widget at
 * fixed pixel positions, puts both text boxes in the same spot, and wires the page buttons to
 * showPage. showPage hides whichever box is not asked for, so only one page is ever visible. The
 * window opens on the single-tiled page with its text focused.
 */
#include "InstructionsWindow.h"

#include "InstructionTexts.h"

#include "platform/WindowRegistry.h"
#include "platform/WindowStyle.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Both pages are built by this helper with one geometry, so they lie on top of each other;
// showPage makes only one visible at a time.
QPlainTextEdit* textBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setGeometry(8, 40, 361, 409);
    // The texts keep their CR LF breaks; the box shows each as one line break.
    box->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box->setReadOnly(true);
    // The box is read-only, but these flags still let the reader select and copy the text by mouse
    // or keyboard.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WordWrap);
    // Tab moves focus on to the next widget instead of typing a tab, which the tab order set in
    // the constructor depends on.
    box->setTabChangesFocus(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(WindowStyle::navy));
    palette.setColor(QPalette::Text, QColor(WindowStyle::white));
    // Scroll bars keep the desktop's own colours, not the white of the buttons.
    palette.setBrush(QPalette::Button, QApplication::palette().button());
    box->setPalette(palette);
    return box;
}

} // namespace

InstructionsWindow* InstructionsWindow::show(WindowRegistry& registry)
{
    return registry.show<InstructionsWindow>(name, [] { return new InstructionsWindow; });
}

InstructionsWindow::InstructionsWindow()
{
    using namespace WindowStyle;
    applyToWindow(this, name, {378, 489});

    QPushButton* single = button(this, QStringLiteral("Command1"),
                                 QStringLiteral("Single-Tiled Painting Instructions"), {8, 8, 177, 25});
    QPushButton* multi = button(this, QStringLiteral("Command2"),
                                QStringLiteral("Multi-Tiled Painting Instructions"), {192, 8, 177, 25});
    m_singleTiled = textBox(this, QStringLiteral("Text1"), InstructionTexts::singleTiled);
    m_multiTiled = textBox(this, QStringLiteral("Text2"), InstructionTexts::multiTiled);
    QPushButton* close = button(this, QStringLiteral("Command3"),
                                QStringLiteral("Close and Return to Easelcraft"), {8, 456, 361, 25});

    // Focus runs single-tiled text, first button, second button, close, multi-tiled text; Qt skips
    // whichever text box is hidden.
    setTabOrder(m_singleTiled, single);
    setTabOrder(single, multi);
    setTabOrder(multi, close);
    setTabOrder(close, m_multiTiled);

    connect(single, &QPushButton::clicked, this, [this] { showPage(Page::SingleTiled); });
    connect(multi, &QPushButton::clicked, this, [this] { showPage(Page::MultiTiled); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The single-tiled page must be chosen before focus is given, since the multi-tiled box would
    // otherwise still be visible.
    showPage(Page::SingleTiled);
    m_singleTiled->setFocus();
}

void InstructionsWindow::showPage(Page page)
{
    m_page = page;
    m_singleTiled->setVisible(page == Page::SingleTiled);
    m_multiTiled->setVisible(page == Page::MultiTiled);
}
