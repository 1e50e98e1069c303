#pragma once

#include <QMessageBox>

// What the program tells the player when something could not be done. Its text
// names files and web addresses the player may want elsewhere, so it can be
// copied without a mouse too: Tab reaches the text, where the keyboard selects
// and copies as in a text field, and Ctrl+C anywhere else in the box copies the
// whole message, as message boxes on Windows do.
class ErrorMessage : public QMessageBox
{
    Q_OBJECT
public:
    ErrorMessage(QWidget* parent, const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
