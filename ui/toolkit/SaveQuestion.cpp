#include "ui/toolkit/SaveQuestion.h"

#include <QPushButton>

SaveQuestion::SaveQuestion(QWidget* parent, const QString& question, const QString& details)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Easelcraft"), question,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent)
{
    setInformativeText(details);
    // "Discard" alone does not say what is discarded, nor that the window goes.
    button(QMessageBox::Discard)->setText(QStringLiteral("Close &Without Saving"));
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
    default:
        return SaveAnswer::GoBack;
    }
}

SaveAnswer SaveQuestion::ask(QWidget* parent, const QString& question, const QString& details)
{
    SaveQuestion box(parent, question, details);
    box.exec();
    return box.answer();
}
