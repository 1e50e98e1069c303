#pragma once

#include "ui/toolkit/SaveAnswer.h"

#include <QMessageBox>

// The question the player sees before unsaved work would go. Save is the
// default button, so Return saves; Escape and the box's own close button go
// back, since only an answer given on purpose may throw a painting away.
class SaveQuestion : public QMessageBox
{
    Q_OBJECT
public:
    SaveQuestion(QWidget* parent, const SaveRequest& request);

    SaveAnswer answer() const;

    // Shows the question and waits for the answer.
    static SaveAnswer ask(QWidget* parent, const SaveRequest& request);
};
