#pragma once

#include <QString>

// A window that may hold work the player never saved. Before the program ends
// at the player's word, each such window is named in one question and, when the
// player says so, saves its work as its own Save does.
class UnsavedWork
{
public:
    virtual ~UnsavedWork() = default;

    virtual bool hasUnsavedWork() const = 0;
    // The work as the player knows it, e.g. "Still Life Fruit".
    virtual QString unsavedWorkName() const = 0;
    // What kind of work it is, as a noun the question can count: "painting",
    // "wall object".
    virtual QString unsavedWorkKind() const = 0;
    // Saves the work, asking for file names as its Save does. False when it
    // was not saved: cancelled, or failed with a message already shown.
    virtual bool saveUnsavedWork() = 0;
};
