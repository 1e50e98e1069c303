#pragma once

#include <QRect>
#include <QSize>

// Where the marking window's controls stand for the room a screen gives it.
// The sprite is shown enlarged, so that a corner can be put on the very pixel:
// three times where the whole sprite fits so, twice otherwise, scrolled up and
// down where the screen is lower than the sprite at twice its size; at its own
// size only on a screen too narrow for twice. Positions are relative to the
// frame or the view that holds the control.
struct MarkingLayout
{
    int scale = 1;          // screen pixels to a sprite pixel, each way
    QSize tileBox;          // a tile's box, its sunken border included
    int secondTileLeft = 0; // in the view's sheet, beside the first tile's box
    QSize sheet;            // both tiles' boxes side by side, scrolled in the view
    QRect spriteFrame;      // in the window
    QRect view;             // in the sprite frame
    int column = 0;         // the left of the buttons and texts beside the frame
    int columnWidth = 0;
    QSize clientSize;

    // room: the screen's free area; scrollBarWidth: the style's, for a view
    // that scrolls.
    static MarkingLayout of(QSize room, int scrollBarWidth);

    // What the window's frame and title bar are given of the room: the
    // window manager's, which the program cannot ask before it shows.
    static constexpr int titleBarRoom = 40;
    static constexpr int lowest = 480; // for the buttons beside the sprite
};
