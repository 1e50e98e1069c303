#pragma once

// What the player answers when a window is about to throw away work that was
// never saved: save it first, close without it, or go back to the window.
enum class SaveAnswer
{
    Save,
    Discard,
    GoBack
};
