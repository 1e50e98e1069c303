#pragma once

#include <QString>

// What the player is asked before work that was never saved would go: the
// question, what is at stake, and the words of the button that lets it go
// ("Close Without Saving", "Exit Without Saving"), with its letter marked by &.
struct SaveRequest
{
    QString question;
    QString details;
    QString discardText;
};

// What the player answers when a window is about to throw away work that was
// never saved: save it first, close without it, or go back to the window.
enum class SaveAnswer
{
    Save,
    Discard,
    GoBack
};
