#pragma once

#include "ui/toolkit/Confirmation.h"

#include <QMessageBox>

class QPushButton;

// A question with two answers: go on as chosen, or go back and choose again.
// Going back is the default button, so that Return alone changes nothing the
// player did not see.
class ConfirmQuestion : public QMessageBox
{
    Q_OBJECT
public:
    ConfirmQuestion(QWidget* parent, const Confirmation& confirmation);

    bool goesOn() const;

    // Shows the question and waits for the answer: true to go on.
    static bool ask(QWidget* parent, const Confirmation& confirmation);

private:
    QPushButton* m_goOn;
};
