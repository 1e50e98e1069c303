#pragma once

#include <QImage>
#include <QPoint>

#include <vector>

// Whether a sprite the player opens shows the object a painting is made for.
// The game's sprites are its own renders, not the program's drawings of them:
// they differ in their details and may sit a pixel or two away, but another
// object has another outline. The outline is every pixel the object covers
// (all but the yellow key), compared with the built-in sprite's at the shift
// within 2 pixels each way that matches best.
class SpriteLikeness
{
public:
    // Of the pixels either object covers, the share both cover at the best
    // shift: 1 for the same outline, 0 for none in common.
    static double of(const QImage& builtIn, const QImage& own) { return match(builtIn, own).likeness; }

    // The same, with how far the player's object lies from the built-in one's
    // place, where the two match best.
    struct Match
    {
        double likeness = 0.0;
        QPoint shift;
    };
    static Match match(const QImage& builtIn, const QImage& own);

    // Two objects alike enough to be the same one: the program's drawings of
    // one object shifted by 2 pixels stay above it, the outlines of a
    // single-tile frame and one tile of a two-tile painting fall below.
    static constexpr double alike = 0.7;
    static bool looksAlike(const QImage& builtIn, const QImage& own) { return of(builtIn, own) >= alike; }

    // Whether the player's sprite shows one part of an object (a tile, a view)
    // whose sprites, one for each part, are given: alike enough, and no other
    // part's likelier. Two tiles of one frame may each pass for the other on
    // its own; the player's is the one whose outline it shares the most with.
    static bool looksLikePart(const std::vector<QImage>& parts, int part, const QImage& own);
};
