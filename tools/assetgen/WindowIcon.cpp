/*
 * Draws the window icon by hand as palette indices: a Grid starts fully transparent, and each art
 * function lays down strokes and rectangles in order, with later calls overwriting earlier ones.
 * iconPixels returns the 16-pixel art only for size 16 and the 32-pixel art for any other value.
 */
#include "tools/assetgen/WindowIcon.h"

#include <cmath>
#include <cstdlib>

namespace {

// Values are positions in the standard 16-colour palette, so only the listed numbers are
// meaningful.
enum Colour
{
    Black = 0,
    Maroon = 1,
    Olive = 3,
    Silver = 7,
    Grey = 8,
    Red = 9,
    Yellow = 11,
    Blue = 12,
    Aqua = 14,
    White = 15,
};

// A square canvas of palette indices, -1 meaning transparent, with drawing that silently clips.
struct Grid
{
    // Starts every pixel at -1, so anything never drawn stays transparent.
    explicit Grid(int size) : pixels(size, QList<int>(size, -1)) {}

    void set(int x, int y, int colour)
    {
        // Checks both coordinates against the row count, which relies on the grid being square.
        if (y >= 0 && y < pixels.size() && x >= 0 && x < pixels.size())
            pixels[y][x] = colour;
    }
    // Both corners are inclusive. If x1 < x0 or y1 < y0, nothing is drawn.
    void rect(int x0, int y0, int x1, int y1, int colour)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, colour);
    }
    // A straight stroke `width` pixels across, drawn as neighbouring lines.
    void line(int x0, int y0, int x1, int y1, int width, int colour)
    {
        // The number of steps is the larger axis distance, so each step moves at most one pixel
        // along either axis.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            // Dividing by at least 1 lets a line with equal endpoints draw a single point. For
            // example, for line(3, 1, 6, 6) there are 5 steps, and step 1 lands on (round(3.6), 2)
            // = (4, 2).
            const int x = int(std::lround(x0 + double(x1 - x0) * i / std::max(steps, 1)));
            const int y = int(std::lround(y0 + double(y1 - y0) * i / std::max(steps, 1)));
            // The extra width extends to the right of the centre line only.
            for (int w = 0; w < width; ++w)
                set(x + w, y, colour);
        }
    }
    IconPixels pixels;
};

IconPixels large()
{
    Grid g(32);
    // A red brush leaning left, a pencil upright, a blue brush leaning right.
    g.line(3, 1, 6, 6, 3, Red);
    g.line(4, 1, 5, 3, 1, Maroon);
    g.line(7, 7, 8, 9, 2, Silver);
    g.line(9, 10, 11, 15, 2, Maroon);
    g.set(15, 0, Black);
    // The pencil's silver ferrule, drawn over by the black tip pixel on the next lines but one.
    g.rect(14, 1, 16, 2, Silver);
    g.set(15, 1, Black);
    g.rect(14, 3, 16, 15, Yellow);
    // Overwrites the right column of the yellow pencil body to shade it olive.
    g.rect(16, 3, 16, 15, Olive);
    g.line(23, 1, 20, 6, 3, Blue);
    g.line(24, 2, 23, 4, 1, Aqua);
    g.line(20, 7, 19, 9, 2, Silver);
    g.line(19, 10, 17, 15, 2, Olive);
    // The pot: red paint in the open top, rim, silver body with a blue label.
    g.rect(7, 12, 24, 12, Grey);
    g.rect(5, 13, 26, 14, Red);
    // Rounds the pot's red rim by replacing its end pixels with grey after the red fill.
    g.set(5, 13, Grey);
    g.set(26, 13, Grey);
    g.set(4, 14, Grey);
    g.set(27, 14, Grey);
    g.rect(4, 15, 27, 15, Black);
    // Black runs one pixel further on each side than the grey drawn over it, leaving black ends.
    g.rect(5, 15, 26, 15, Grey);
    g.rect(5, 16, 26, 29, Silver);
    // The black and white columns are drawn after the silver body, so they replace its edges.
    g.rect(5, 16, 5, 29, Black);
    g.rect(26, 16, 26, 29, Black);
    g.rect(6, 16, 6, 29, White);
    g.rect(23, 16, 25, 29, Grey);
    g.rect(9, 16, 10, 18, Red);
    g.rect(9, 19, 9, 19, Red);
    g.rect(19, 16, 20, 20, Red);
    g.rect(19, 21, 19, 21, Red);
    g.rect(6, 22, 25, 26, Blue);
    g.rect(7, 23, 22, 23, Aqua);
    g.rect(6, 30, 25, 30, Grey);
    g.rect(7, 31, 24, 31, Black);
    return g.pixels;
}

IconPixels small()
{
    Grid g(16);
    g.line(1, 0, 3, 3, 2, Red);
    g.line(4, 4, 5, 7, 1, Maroon);
    g.set(7, 0, Black);
    g.rect(7, 1, 8, 7, Yellow);
    g.rect(8, 1, 8, 7, Olive);
    g.line(13, 0, 11, 3, 2, Blue);
    g.line(11, 4, 10, 7, 1, Olive);
    g.rect(3, 6, 12, 6, Grey);
    g.rect(2, 7, 13, 7, Grey);
    g.rect(3, 7, 12, 7, Red);
    g.rect(2, 8, 13, 14, Silver);
    g.rect(2, 8, 2, 14, Black);
    g.rect(13, 8, 13, 14, Black);
    g.rect(3, 8, 3, 14, White);
    g.rect(11, 8, 12, 14, Grey);
    g.rect(5, 8, 5, 9, Red);
    g.rect(10, 8, 10, 10, Red);
    g.rect(3, 11, 12, 12, Blue);
    g.rect(3, 15, 12, 15, Black);
    return g.pixels;
}

} // namespace

IconPixels iconPixels(int size)
{
    return size == 16 ? small() : large();
}
