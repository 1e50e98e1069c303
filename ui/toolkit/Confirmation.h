#pragma once

#include <QString>

// What the player is asked when what they chose may not be what they meant:
// the question, why it is asked, and the words of the two buttons (each with
// its letter marked by &). Going back is what Escape and the close box answer.
struct Confirmation
{
    QString question;
    QString details;
    QString goOnText;
    QString backText;
};
