#pragma once

#include "ui/toolkit/Choice.h"

#include <QDialog>

#include <optional>

class QListWidget;

// A choice among a few things: a button for each picture, which chooses it at
// a click, or a list of lines to choose one of. The keyboard does it all: Tab
// and the arrow keys move between the pictures, Space or Return chooses one;
// in a list the arrows move and Return chooses; Escape chooses nothing.
class ChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    ChoiceDialog(QWidget* parent, const Choice& choice);

    // The item chosen; nothing after Cancel or Escape.
    std::optional<int> chosen() const { return m_chosen; }

    // Shows the choice and waits for the answer.
    static std::optional<int> ask(QWidget* parent, const Choice& choice);

    // The largest a picture is shown: smaller ones keep their size.
    static constexpr QSize pictureRoom{136, 240};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int item);

    std::optional<int> m_chosen;
    QListWidget* m_list = nullptr;
};
