/*
 * Builds the warning box from a SaveRequest and turns the button the player clicked into a
 * SaveAnswer. ask shows the box modally and reads that answer, so answer means something only
 * after exec has returned.
 */
#include "ui/toolkit/SaveQuestion.h"

#include <QPushButton>

SaveQuestion::SaveQuestion(QWidget* parent, const SaveRequest& request)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Easelcraft"), request.question,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent)
{
    setInformativeText(request.details);
    // "Discard" alone does not say what is discarded, nor what goes with it.
    button(QMessageBox::Discard)->setText(request.discardText);
    setDefaultButton(QMessageBox::Save);
    setEscapeButton(QMessageBox::Cancel);
}

SaveAnswer SaveQuestion::answer() const
{
    switch (standardButton(clickedButton())) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Discard:
        return SaveAnswer::Discard;
    // Cancel, and any close that picks no Save or Discard button, fall through to GoBack.
    default:
        return SaveAnswer::GoBack;
    }
}

SaveAnswer SaveQuestion::ask(QWidget* parent, const SaveRequest& request)
{
    SaveQuestion box(parent, request);
    box.exec();
    return box.answer();
}
