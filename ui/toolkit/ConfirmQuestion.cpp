/*
 * Builds a warning box asking a Confirmation's question with go-on and go-back buttons; ask shows
 * it modally and goesOn compares the button clicked with the go-on one.
 */
#include "ui/toolkit/ConfirmQuestion.h"

#include <QPushButton>

ConfirmQuestion::ConfirmQuestion(QWidget* parent, const Confirmation& confirmation)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Easelcraft"), confirmation.question,
                  QMessageBox::NoButton, parent)
{
    setInformativeText(confirmation.details);
    m_goOn = addButton(confirmation.goOnText, QMessageBox::AcceptRole);
    QPushButton* back = addButton(confirmation.backText, QMessageBox::RejectRole);
    // Back is both the default and the escape button, so Return, Escape and the close box all
    // answer go back.
    setDefaultButton(back);
    setEscapeButton(back);
}

bool ConfirmQuestion::goesOn() const
{
    return clickedButton() == m_goOn;
}

bool ConfirmQuestion::ask(QWidget* parent, const Confirmation& confirmation)
{
    ConfirmQuestion box(parent, confirmation);
    box.exec();
    return box.goesOn();
}
