#include "ui/toolkit/ChoiceDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A row holds no more pictures than fit a small screen's width.
constexpr int picturesInARow = 4;
constexpr int captionRoom = 240;

} // namespace

ChoiceDialog::ChoiceDialog(QWidget* parent, const Choice& choice) : QDialog(parent)
{
    setObjectName(QStringLiteral("choiceDialog"));
    setWindowTitle(choice.title);
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(choice.question, this);
    question->setObjectName(QStringLiteral("choiceQuestion"));
    question->setWordWrap(true);
    layout->addWidget(question);

    // The keyboard starts on the choice itself, Cancel last in its order.
    QWidget* first = nullptr;
    if (choice.withPictures()) {
        auto* sheet = new QWidget;
        auto* grid = new QGridLayout(sheet);
        QWidget* previous = nullptr;
        for (int i = 0; i < int(choice.items.size()); ++i) {
            const Choice::Item& item = choice.items[size_t(i)];
            auto* button = new QToolButton(sheet);
            button->setObjectName(QStringLiteral("choice%1").arg(i + 1));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setFocusPolicy(Qt::StrongFocus);
            const QImage shown =
                item.picture.size().boundedTo(pictureRoom) == item.picture.size()
                    ? item.picture
                    : item.picture.scaled(pictureRoom, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            button->setIcon(QIcon(QPixmap::fromImage(shown)));
            button->setIconSize(shown.size());
            // The whole caption where it fits a wide picture's room: the words
            // that tell two sprites apart are often in its middle. Only a
            // longer one loses its middle; the tip has it all.
            button->setText(button->fontMetrics().elidedText(item.text, Qt::ElideMiddle, captionRoom));
            button->setToolTip(item.text);
            button->setAccessibleName(item.text);
            connect(button, &QToolButton::clicked, this, [this, i] { choose(i); });
            grid->addWidget(button, i / picturesInARow, i % picturesInARow);
            if (previous)
                setTabOrder(previous, button);
            else
                first = button;
            previous = button;
        }
        auto* view = new QScrollArea(this);
        view->setObjectName(QStringLiteral("choicePictures"));
        view->setWidget(sheet);
        view->setWidgetResizable(true);
        view->setFrameShape(QFrame::NoFrame);
        const QSize wanted = sheet->sizeHint();
        view->setMinimumSize(std::min(wanted.width(), 960), std::min(wanted.height(), 640));
        layout->addWidget(view);
    } else {
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("choiceList"));
        for (const Choice::Item& item : choice.items)
            m_list->addItem(item.text);
        m_list->setCurrentRow(0);
        connect(m_list, &QListWidget::itemActivated, this, [this] { choose(m_list->currentRow()); });
        layout->addWidget(m_list);
        first = m_list;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (m_list) {
        QPushButton* open = buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
        open->setObjectName(QStringLiteral("choiceOpen"));
        connect(open, &QPushButton::clicked, this, [this] { choose(m_list->currentRow()); });
    }
    layout->addWidget(buttons);
    if (first)
        first->setFocus();
}

void ChoiceDialog::choose(int item)
{
    if (item < 0)
        return;
    m_chosen = item;
    accept();
}

void ChoiceDialog::keyPressEvent(QKeyEvent* event)
{
    // Among the pictures, the arrows go from one to the next as Tab does, and
    // Return chooses the one with the keyboard rather than a default button.
    auto* picture = qobject_cast<QToolButton*>(focusWidget());
    if (picture && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        picture->click();
        return;
    }
    if (picture && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down)) {
        focusNextChild();
        return;
    }
    if (picture && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up)) {
        focusPreviousChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<int> ChoiceDialog::ask(QWidget* parent, const Choice& choice)
{
    ChoiceDialog dialog(parent, choice);
    dialog.exec();
    return dialog.chosen();
}
