#include "ui/toolkit/ErrorMessage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

ErrorMessage::ErrorMessage(QWidget* parent, const QString& message)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Easelcraft"), message, QMessageBox::Ok, parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Qt gives selectable text the keyboard on a click only; Tab must reach it too.
    if (auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        text->setFocusPolicy(Qt::StrongFocus);
    // OK still starts with the keyboard, so that Return or Space closes the message.
    button(QMessageBox::Ok)->setFocus();
}

void ErrorMessage::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(text());
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}
