/*
 * Draws the built-in paintings from scratch, each one a fixed sequence of Sketch calls, one
 * function per painting name, on a canvas of the size the caller asks for. draw looks the name up
 * in a table, runs the matching function on a fresh Sketch and returns its finished image; an
 * unknown name gets a flat colour taken from the name's hash. The shape helpers at the top build
 * polygons or chains of strokes from sines and cosines and pass them to the same Sketch. Within a
 * painting the order of calls decides which shapes cover which. Coordinates are fixed numbers,
 * with each painting laid out for its own width and height.
 */
#include "tools/assetgen/Paintings.h"

#include "tools/assetgen/Sketch.h"

#include <QMap>

#include <cmath>
#include <functional>

namespace {

using P = QPointF;
constexpr double pi = 3.14159265358979;

QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

// The lower half of an ellipse, as a polygon.
std::vector<P> lowerHalf(double cx, double cy, double rx, double ry)
{
    // Gives 25 points at angles 0 to π, running from the ellipse's right end through its bottom at
    // (cx, cy + ry) to its left end; y grows downward, so sin adds to y. As a polygon it closes
    // back along the horizontal diameter.
    std::vector<P> points;
    for (int i = 0; i <= 24; ++i) {
        const double a = pi * i / 24;
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return points;
}

// A star of `spikes` points.
std::vector<P> star(double cx, double cy, double outer, double inner, int spikes, double turn = -pi / 2)
{
    // Gives 2 × spikes points that alternate between outer and inner radius, each π / spikes
    // further round; the default turn puts the first outer point straight above the centre. Five
    // spikes give ten points 36° apart, and four spikes with a small inner radius give the
    // sparkles used below.
    std::vector<P> points;
    for (int i = 0; i < spikes * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = turn + pi * i / spikes;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

void ring(Sketch& s, double cx, double cy, double rx, double ry, double width, QRgb colour, QRgb inside)
{
    // The second, smaller ellipse in the inside colour lies over the first and leaves a band
    // `width` wide. `inside` has to match what lies beneath for the ring to look hollow.
    s.ellipse(cx, cy, rx, ry, colour);
    s.ellipse(cx, cy, rx - width, ry - width, inside);
}

// The outline of an ellipse turned by `turn` radians, as a chain of strokes.
void orbit(Sketch& s, double cx, double cy, double rx, double ry, double turn, double width, QRgb colour)
{
    // Takes 49 points round the ellipse, each rotated by turn. The first point only sets previous,
    // and point 48 equals point 0, so 48 strokes close the loop.
    P previous;
    for (int i = 0; i <= 48; ++i) {
        const double a = 2 * pi * i / 48;
        const P p(cx + rx * std::cos(a) * std::cos(turn) - ry * std::sin(a) * std::sin(turn),
                  cy + rx * std::cos(a) * std::sin(turn) + ry * std::sin(a) * std::cos(turn));
        if (i > 0)
            s.line(previous.x(), previous.y(), p.x(), p.y(), width, colour);
        previous = p;
    }
}

void starburst(Sketch& s, double cx, double cy, double radius, int rays, double width, QRgb colour)
{
    // Rays alternate between full and 60% length, so 16 rays give 8 long and 8 short. The disc at
    // the centre, 1.3 × width in radius, covers the spot where the strokes meet.
    for (int i = 0; i < rays; ++i) {
        const double a = pi * 2 * i / rays;
        const double r = i % 2 ? radius * 0.6 : radius;
        s.line(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), width, colour);
    }
    s.ellipse(cx, cy, width * 1.3, width * 1.3, colour);
}

// A boomerang: a bent band from a, through the elbow b, to c.
void boomerang(Sketch& s, P a, P b, P c, double width, QRgb colour)
{
    // Discs of half the band's width at both ends and at the elbow round off the stroke ends, so
    // the two arms join without a notch.
    s.line(a.x(), a.y(), b.x(), b.y(), width, colour);
    s.line(b.x(), b.y(), c.x(), c.y(), width, colour);
    s.ellipse(b.x(), b.y(), width / 2, width / 2, colour);
    s.ellipse(a.x(), a.y(), width / 2, width / 2, colour);
    s.ellipse(c.x(), c.y(), width / 2, width / 2, colour);
}

// Letters drawn as strokes, for neon tubes: each a list of polylines in a box one
// unit high and 0.7 wide.
void strokeText(Sketch& s, const QString& text, double x, double y, double height, double width, QRgb colour)
{
    // A letter missing from this table, such as the space, gives an empty list: it draws nothing
    // but still moves the cursor. x and y are both scaled by height, so a letter is 0.7 × height
    // wide, with y = 0 at its top.
    static const QMap<QChar, QList<QList<P>>> letters = {
        {'N', {{{0, 1}, {0, 0}, {0.7, 1}, {0.7, 0}}}},
        {'E', {{{0.7, 0}, {0, 0}, {0, 1}, {0.7, 1}}, {{0, 0.5}, {0.55, 0.5}}}},
        {'O',
         {{{0.35, 0},
           {0.62, 0.1},
           {0.7, 0.5},
           {0.62, 0.9},
           {0.35, 1},
           {0.08, 0.9},
           {0, 0.5},
           {0.08, 0.1},
           {0.35, 0}}}},
        {'P', {{{0, 1}, {0, 0}, {0.5, 0}, {0.7, 0.15}, {0.7, 0.38}, {0.5, 0.52}, {0, 0.52}}}},
        {'B',
         {{{0, 1},
           {0, 0},
           {0.5, 0},
           {0.68, 0.12},
           {0.68, 0.36},
           {0.45, 0.5},
           {0.7, 0.64},
           {0.7, 0.88},
           {0.5, 1},
           {0, 1}},
          {{0, 0.5}, {0.45, 0.5}}}},
        {'A', {{{0, 1}, {0.35, 0}, {0.7, 1}}, {{0.14, 0.6}, {0.56, 0.6}}}},
        {'R',
         {{{0, 1}, {0, 0}, {0.5, 0}, {0.7, 0.15}, {0.7, 0.38}, {0.5, 0.52}, {0, 0.52}},
          {{0.35, 0.52}, {0.7, 1}}}},
    };
    double cursor = x;
    // Each letter advances the cursor by height × 1.05, its 0.7 width plus a 0.35 gap. NEON at x 8
    // with height 21 puts its letters at 8, 30.05, 52.1 and 74.15.
    for (QChar letter : text) {
        for (const QList<P>& stroke : letters.value(letter))
            for (qsizetype i = 0; i + 1 < stroke.size(); ++i) {
                const P a(cursor + stroke[i].x() * height, y + stroke[i].y() * height);
                const P b(cursor + stroke[i + 1].x() * height, y + stroke[i + 1].y() * height);
                s.line(a.x(), a.y(), b.x(), b.y(), width, colour);
                // Round discs at both ends of every segment fill the corners where a polyline
                // turns.
                s.ellipse(a.x(), a.y(), width / 2, width / 2, colour);
                s.ellipse(b.x(), b.y(), width / 2, width / 2, colour);
            }
        cursor += height * 0.7 + height * 0.35;
    }
}

void neonText(Sketch& s, const QString& text, double x, double y, double height, QRgb glow, QRgb tube,
              QRgb core)
{
    // Three passes go from widest to narrowest, each over the last: a broad dim glow, the coloured
    // tube, then a thin bright core.
    strokeText(s, text, x, y, height, 4.2, glow);
    strokeText(s, text, x, y, height, 2.0, tube);
    strokeText(s, text, x, y, height, 0.7, core);
}

void stillLifeFruit(Sketch& s)
{
    // Two gradients split at y 41, the lower one running to 59, with a lighter line along the
    // split and a dark flat ellipse under where the bowl stands.
    s.verticalGradient(0, 0, 55, 41, rgb(82, 62, 44), rgb(44, 31, 22));
    s.verticalGradient(0, 41, 55, 18, rgb(134, 86, 46), rgb(88, 54, 27));
    s.rect(0, 41, 55, 1.2, rgb(160, 110, 62));
    s.ellipse(28, 51, 19, 3, rgb(66, 40, 20));
    // The bowl's far rim, the fruit in it, then the bowl's front.
    s.ellipse(27.5, 37, 18.5, 4, rgb(38, 64, 112));
    // A green fruit of two stacked ellipses with a highlight and stalk, then the grapes, then a
    // red fruit with shade, highlight, stalk and leaf, then an orange one; each of these partly
    // covers the one before it.
    s.ellipse(35.5, 24.5, 4.5, 5, rgb(150, 188, 60));
    s.ellipse(35.5, 30, 6, 6, rgb(150, 188, 60));
    s.ellipse(34, 27, 1.5, 2, rgb(196, 222, 120));
    s.line(35.5, 20, 36.5, 17, 0.9, rgb(92, 58, 30));
    for (const P& grape :
         {P(43, 27), P(46, 29.5), P(41, 31), P(44, 33), P(47, 34), P(42, 35.5), P(45, 37.5)}) {
        s.ellipse(grape.x(), grape.y(), 2.7, 2.7, rgb(94, 36, 106));
        s.ellipse(grape.x() - 0.8, grape.y() - 0.9, 0.8, 0.8, rgb(168, 110, 182));
    }
    s.ellipse(18, 31, 7.5, 7, rgb(196, 32, 30));
    s.ellipse(21, 33, 4, 4, rgb(168, 22, 24));
    s.ellipse(15.5, 28, 2, 2, rgb(242, 128, 116));
    s.line(18, 24.5, 19, 21.5, 1, rgb(92, 58, 30));
    s.ellipse(21, 22.5, 2.5, 1.2, rgb(70, 140, 50));
    s.ellipse(28.5, 31, 7, 7, rgb(238, 138, 28));
    s.ellipse(26, 28.5, 2, 2, rgb(250, 192, 112));
    s.ellipse(30.5, 33.5, 3, 3, rgb(214, 112, 18));
    // A banana across the front.
    std::vector<P> banana;
    // The banana is one closed band: the outer arc runs from left to right, then the inner arc
    // comes back. At its ends (a = 0.15π) the outer arc sits near x 11.9 and y 34.1. In the middle
    // it dips to y 39 while the inner arc dips only to 37, so the band is thickest there.
    for (int i = 0; i <= 12; ++i) {
        const double a = pi * (0.15 + 0.7 * i / 12);
        banana.push_back({27 + 17 * std::cos(a + pi), 30 + 9 * std::sin(a)});
    }
    for (int i = 12; i >= 0; --i) {
        const double a = pi * (0.15 + 0.7 * i / 12);
        banana.push_back({27 + 15 * std::cos(a + pi), 31.5 + 5.5 * std::sin(a)});
    }
    s.polygon(banana, rgb(238, 202, 62));
    // The bowl's front is drawn after the fruit and banana, so it covers their lower parts. The
    // lighter inner half-ellipse, the highlight stroke and the rim band go on top of it.
    s.polygon(lowerHalf(27.5, 37, 18.5, 12), rgb(62, 102, 170));
    s.polygon(lowerHalf(27.5, 37.5, 15, 9), rgb(78, 122, 190));
    s.line(14, 42, 22, 46.5, 1.2, rgb(176, 204, 236));
    s.rect(9, 36.3, 37, 1.4, rgb(110, 150, 210));
}

void warhol(Sketch& s)
{
    // The dark fill shows only in the one-unit gutters between the four panels and beyond their
    // outer edges.
    s.fill(rgb(20, 20, 20));
    struct Scheme
    {
        QRgb background, hair, skin, shadow, lips, clothes;
    };
    // One colour scheme per panel, in the order the loop places them: top left, top right, bottom
    // left, bottom right.
    const Scheme schemes[4] = {
        {rgb(236, 70, 150), rgb(250, 222, 70), rgb(250, 172, 150), rgb(60, 190, 220), rgb(220, 20, 40),
         rgb(40, 40, 40)},
        {rgb(50, 190, 210), rgb(240, 120, 30), rgb(250, 230, 120), rgb(240, 60, 160), rgb(200, 0, 80),
         rgb(250, 250, 250)},
        {rgb(250, 150, 30), rgb(96, 62, 200), rgb(126, 220, 126), rgb(250, 236, 90), rgb(236, 40, 40),
         rgb(30, 30, 120)},
        {rgb(140, 220, 50), rgb(230, 50, 50), rgb(170, 200, 250), rgb(250, 130, 30), rgb(120, 0, 120),
         rgb(240, 90, 170)},
    };
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so panel 3 starts at (24, 31).
        const double x = i % 2 ? 24 : 0;
        const double y = i / 2 ? 31 : 0;
        const Scheme& c = schemes[i];
        s.rect(x, y, 23, 30, c.background);
        // Every panel repeats one face. Hair mass and side locks go behind; shoulders, neck and
        // face go over them. Then come the fringe across the top of the face, the eyes with their
        // coloured shadow, the lips and a small dark dot.
        s.ellipse(x + 11.5, y + 11, 9.5, 8.5, c.hair);
        s.ellipse(x + 4.5, y + 17, 4, 5, c.hair);
        s.ellipse(x + 18.5, y + 17, 4, 5, c.hair);
        s.ellipse(x + 11.5, y + 29.5, 10, 5, c.clothes);
        s.rect(x + 9.5, y + 19, 4, 7, c.skin);
        s.ellipse(x + 11.5, y + 14.5, 5.5, 7, c.skin);
        s.ellipse(x + 11, y + 7.5, 6.5, 3.2, c.hair);
        s.ellipse(x + 9.3, y + 12.3, 1.6, 0.9, c.shadow);
        s.ellipse(x + 13.9, y + 12.3, 1.6, 0.9, c.shadow);
        s.ellipse(x + 9.3, y + 13.2, 1, 0.6, rgb(20, 20, 20));
        s.ellipse(x + 13.9, y + 13.2, 1, 0.6, rgb(20, 20, 20));
        s.ellipse(x + 11.6, y + 18.3, 2.1, 0.9, c.lips);
        s.ellipse(x + 14.8, y + 16.2, 0.35, 0.35, rgb(20, 20, 20));
    }
}

void xAbstract(Sketch& s)
{
    // The colour blocks go first, then the two corner-to-corner strokes and the horizontal bar, so
    // the black lines cross over every block.
    s.fill(rgb(236, 226, 204));
    s.rect(3, 5, 21, 27, rgb(205, 40, 36));
    s.rect(26, 9, 11, 11, rgb(40, 140, 80));
    s.ellipse(28, 54, 10.5, 10.5, rgb(32, 64, 160));
    s.polygon({{1, 48}, {23, 77}, {1, 77}}, rgb(242, 188, 30));
    s.rect(30, 30, 8, 7, rgb(242, 188, 30));
    s.line(2, 2, 39, 77, 5, rgb(22, 22, 22));
    s.line(39, 2, 2, 77, 5, rgb(22, 22, 22));
    s.rect(0, 39, 41, 1.6, rgb(22, 22, 22));
}

void velvetClown(Sketch& s)
{
    s.fill(rgb(12, 8, 22));
    // A radial glow lies on the dark fill behind the head. After it come a green triangle with two
    // yellow dots and a pale ball at its tip, then orange tufts on both sides of the face.
    s.radialGradient(13, 21, 17, rgb(54, 26, 74), rgb(12, 8, 22));
    s.polygon({{13, 1.5}, {7.5, 11.5}, {18.5, 11.5}}, rgb(50, 160, 70));
    s.ellipse(11.5, 8, 1, 1, rgb(250, 220, 70));
    s.ellipse(14.5, 9.5, 1, 1, rgb(250, 220, 70));
    s.ellipse(13, 1.8, 1.8, 1.8, rgb(250, 244, 214));
    for (const P& tuft : {P(5, 15), P(21, 15), P(4, 20.5), P(22, 20.5), P(6.5, 11.5), P(19.5, 11.5)})
        s.ellipse(tuft.x(), tuft.y(), 3.6, 3.6, rgb(240, 108, 30));
    s.ellipse(13, 19.5, 7, 8.5, rgb(244, 240, 232));
    s.polygon({{10, 14.5}, {11.6, 17}, {10, 19.5}, {8.4, 17}}, rgb(40, 96, 210));
    s.polygon({{16, 14.5}, {17.6, 17}, {16, 19.5}, {14.4, 17}}, rgb(40, 96, 210));
    s.ellipse(10, 17, 0.8, 0.8, rgb(10, 10, 10));
    s.ellipse(16, 17, 0.8, 0.8, rgb(10, 10, 10));
    // The mouth is a red ellipse partly covered by a white one just above it, which leaves a red
    // curve along its lower edge. The red nose and its highlight sit above.
    s.ellipse(13, 25.5, 4.8, 2.2, rgb(214, 26, 40));
    s.ellipse(13, 24.5, 4, 1.5, rgb(244, 240, 232));
    s.ellipse(13, 21, 2.3, 2.3, rgb(222, 24, 30));
    s.ellipse(12.3, 20.3, 0.7, 0.7, rgb(255, 150, 150));
    s.ellipse(13, 40, 10, 9, rgb(130, 40, 160));
    for (const P& dot : {P(9, 38), P(16, 37), P(12, 42), P(18, 42), P(7, 43)})
        s.ellipse(dot.x(), dot.y(), 1.1, 1.1, rgb(250, 220, 70));
    const QRgb ruffles[] = {rgb(250, 250, 244), rgb(236, 72, 160), rgb(250, 250, 244), rgb(250, 200, 60),
                            rgb(250, 250, 244)};
    // Five ruffle ellipses sit 4 units apart across the neck. The middle one drops 1 unit and the
    // second and fourth drop 0.6, so the collar curves.
    for (int i = 0; i < 5; ++i)
        s.ellipse(5 + i * 4, 31.5 + (i == 2 ? 1 : i % 2 ? 0.6 : 0), 2.8, 2.4, ruffles[i]);
}

void flowerVase(Sketch& s, QRgb background, QRgb table, QRgb vase)
{
    // The shared backdrop for the three flower paintings, 19 wide and 31 tall: a gradient down to
    // y 26, a table strip below it, the vase outline and a light stripe on the vase. Each flower
    // painting then draws its stems and heads over this.
    s.verticalGradient(0, 0, 19, 26, background, Sketch::mix(background, rgb(0, 0, 0), 0.25));
    s.rect(0, 26, 19, 5, table);
    s.polygon({{6, 27}, {13, 27}, {12, 20}, {14, 16.5}, {5, 16.5}, {7, 20}}, vase);
    s.rect(6.5, 17.5, 1, 8, Sketch::mix(vase, rgb(255, 255, 255), 0.4));
}

void flowersDefault(Sketch& s)
{
    flowerVase(s, rgb(206, 198, 166), rgb(150, 108, 68), rgb(50, 90, 170));
    // All five stems start at (9.5, 17), near the vase's mouth, and end where the heads are drawn
    // below. The purple head at (4.5, 12) is the only one without a dark centre.
    for (const auto& [from, to] : {std::pair{P(9.5, 17), P(5, 7)},
                                   {P(9.5, 17), P(9.5, 4)},
                                   {P(9.5, 17), P(13.5, 6)},
                                   {P(9.5, 17), P(14.5, 11)},
                                   {P(9.5, 17), P(4.5, 12)}})
        s.line(from.x(), from.y(), to.x(), to.y(), 0.8, rgb(60, 120, 50));
    s.ellipse(12, 13, 1.8, 0.9, rgb(70, 140, 56));
    s.ellipse(6.5, 14, 1.8, 0.9, rgb(70, 140, 56));
    s.ellipse(5, 6.5, 2.6, 2.6, rgb(222, 40, 52));
    s.ellipse(13.5, 5.5, 2.6, 2.6, rgb(240, 140, 172));
    s.ellipse(9.5, 3.5, 2.3, 2.3, rgb(246, 242, 232));
    s.ellipse(14.5, 11, 2, 2, rgb(246, 176, 40));
    s.ellipse(4.5, 12, 1.9, 1.9, rgb(150, 70, 190));
    for (const P& centre : {P(5, 6.5), P(13.5, 5.5), P(9.5, 3.5), P(14.5, 11)})
        s.ellipse(centre.x(), centre.y(), 0.7, 0.7, rgb(120, 70, 20));
}

void flowersSunflowers(Sketch& s)
{
    flowerVase(s, rgb(62, 112, 182), rgb(120, 80, 46), rgb(170, 96, 40));
    // For each of the three heads, the stem comes first so the head covers its top, then the
    // ten-spiked star of petals, then the brown centre.
    for (const P& head : {P(6, 8), P(13, 6), P(10, 13)}) {
        s.line(9.5, 17, head.x(), head.y(), 0.8, rgb(70, 120, 40));
        s.polygon(star(head.x(), head.y(), 3.8, 2.2, 10), rgb(250, 198, 30));
        s.ellipse(head.x(), head.y(), 1.6, 1.6, rgb(110, 62, 22));
    }
}

void flowersTulips(Sketch& s)
{
    flowerVase(s, rgb(234, 224, 200), rgb(176, 150, 120), rgb(150, 196, 200));
    const QRgb colours[] = {rgb(150, 60, 172), rgb(212, 40, 52), rgb(244, 204, 60), rgb(240, 120, 160)};
    const P heads[] = {P(5, 8), P(9.5, 5), P(14, 8), P(11.5, 11)};
    // Each tulip is a round cup plus a five-point polygon whose two raised points form the petal
    // tips. Stems run from y 18 to the head's centre, under the cup.
    for (int i = 0; i < 4; ++i) {
        s.line(9.5, 18, heads[i].x(), heads[i].y(), 0.8, rgb(60, 130, 60));
        s.ellipse(heads[i].x(), heads[i].y() + 0.6, 2, 2.2, colours[i]);
        s.polygon({{heads[i].x() - 2, heads[i].y() + 0.5},
                   {heads[i].x() - 1.6, heads[i].y() - 2.4},
                   {heads[i].x(), heads[i].y() - 0.8},
                   {heads[i].x() + 1.6, heads[i].y() - 2.4},
                   {heads[i].x() + 2, heads[i].y() + 0.5}},
                  colours[i]);
    }
    s.ellipse(7, 15, 2.2, 0.9, rgb(70, 150, 70));
}

void castle1(Sketch& s)
{
    // The sky runs down to y 52 with clouds. Two hills show their upper halves above the ground,
    // which runs from 52 to 78 as a gradient, and a wide ellipse rounds the ground's top edge.
    s.verticalGradient(0, 0, 44, 52, rgb(84, 132, 206), rgb(196, 214, 236));
    s.ellipse(10, 9, 6, 2.5, rgb(246, 246, 250));
    s.ellipse(14, 8, 4, 2.5, rgb(246, 246, 250));
    s.ellipse(34, 15, 5, 2, rgb(238, 240, 248));
    s.ellipse(8, 54, 20, 10, rgb(112, 150, 112));
    s.ellipse(38, 52, 16, 9, rgb(112, 150, 112));
    s.verticalGradient(0, 52, 44, 26, rgb(84, 146, 70), rgb(52, 104, 44));
    s.ellipse(22, 56, 26, 8, rgb(84, 146, 70));
    const QRgb stone = rgb(156, 152, 160), dark = rgb(112, 108, 118), roof = rgb(176, 44, 44);
    // The wall has five merlons on top. Then come two towers at x 6.5 and 30.5, each with a shaded
    // right strip, pointed roof, pole, pennant and two windows.
    s.rect(13, 30, 18, 23, stone);
    for (int i = 0; i < 5; ++i)
        s.rect(13 + i * 4, 28, 2, 2, stone);
    for (double x : {6.5, 30.5}) {
        s.rect(x, 24, 7, 29, stone);
        s.rect(x + 5.5, 24, 1.5, 29, dark);
        s.polygon({{x - 1, 24}, {x + 3.5, 12}, {x + 8, 24}}, roof);
        s.line(x + 3.5, 12, x + 3.5, 8, 0.6, rgb(60, 50, 40));
        s.polygon({{x + 3.5, 8}, {x + 7, 9.2}, {x + 3.5, 10.4}}, rgb(210, 30, 40));
        s.rect(x + 2.5, 30, 2, 3, rgb(44, 44, 64));
        s.rect(x + 2.5, 39, 2, 3, rgb(44, 44, 64));
    }
    // Next come the middle roof and windows, an arched door made from a disc and a rectangle, and
    // a path that widens from 6 units at the door to 16 at the bottom.
    s.polygon({{16, 30}, {22, 19}, {28, 30}}, roof);
    s.rect(17, 34, 2, 3, rgb(44, 44, 64));
    s.rect(25, 34, 2, 3, rgb(44, 44, 64));
    s.ellipse(22, 46, 3, 3, rgb(92, 62, 40));
    s.rect(19, 46, 6, 7, rgb(92, 62, 40));
    s.polygon({{19, 53}, {25, 53}, {30, 78}, {14, 78}}, rgb(176, 156, 112));
    for (const P& flower : {P(5, 66), P(9, 72), P(36, 64), P(39, 71), P(3, 75), P(33, 75)})
        s.ellipse(flower.x(), flower.y(), 0.9, 0.9, rgb(240, 230, 110));
}

void retro1(Sketch& s)
{
    // The part from y 47 down is a slightly darker teal.
    s.fill(rgb(72, 178, 170));
    s.rect(0, 47, 55, 47, rgb(60, 160, 156));
    // A black starburst sits inside a larger cream one with the same centre. Three boomerangs
    // follow, then two orbits tilted ±0.5 radians that cross around a gold dot, then four-point
    // stars and two gold dots.
    starburst(s, 16, 20, 12, 16, 1.1, rgb(250, 246, 230));
    starburst(s, 16, 20, 6, 12, 0.8, rgb(30, 30, 30));
    boomerang(s, {28, 30}, {44, 40}, {30, 52}, 4.5, rgb(236, 118, 48));
    boomerang(s, {34, 8}, {46, 4}, {50, 18}, 3, rgb(30, 30, 30));
    boomerang(s, {6, 56}, {18, 70}, {4, 80}, 4, rgb(240, 230, 200));
    orbit(s, 38, 72, 12, 4.5, 0.5, 1.1, rgb(30, 30, 30));
    orbit(s, 38, 72, 12, 4.5, -0.5, 1.1, rgb(30, 30, 30));
    s.ellipse(38, 72, 2.2, 2.2, rgb(222, 170, 50));
    for (const P& dot : {P(8, 40), P(24, 84), P(48, 58), P(30, 62), P(50, 88), P(44, 26)})
        s.polygon(star(dot.x(), dot.y(), 2.6, 0.8, 4), rgb(250, 246, 230));
    s.ellipse(22, 40, 3, 3, rgb(222, 170, 50));
    s.ellipse(12, 88, 4, 3, rgb(222, 170, 50));
}

void mondrian(Sketch& s)
{
    // The colour blocks go first and the black bars over their edges. Each vertical bar runs from
    // x − 1.2 to x + 1.4 around 22, 60 and 73, and the long horizontal bars sit near y 30 and 52,
    // so the work spans 83 by 70.
    s.fill(rgb(242, 240, 232));
    s.rect(0, 0, 22, 30, rgb(208, 34, 30));
    s.rect(60, 52, 23, 18, rgb(30, 60, 160));
    s.rect(22, 52, 16, 18, rgb(246, 206, 38));
    s.rect(73, 0, 10, 16, rgb(246, 206, 38));
    s.rect(0, 30, 11, 22, rgb(30, 60, 160));
    const QRgb black = rgb(18, 18, 20);
    for (double x : {22.0, 60.0, 73.0})
        s.rect(x - 1.2, 0, 2.6, 70, black);
    s.rect(0, 28.8, 60, 2.6, black);
    s.rect(0, 50.8, 83, 2.6, black);
    s.rect(60, 14.8, 23, 2.2, black);
    s.rect(9.8, 30, 2.4, 22, black);
    s.rect(37, 52, 2.2, 18, black);
}

void vegas1(Sketch& s)
{
    // A night sky with six white dots, then a grey pole, a gold frame and a red panel inset 1.5 in
    // it. A bulb sits on each edge every 3 units from y 8 to 53, sixteen on each side.
    s.verticalGradient(0, 0, 32, 66, rgb(18, 18, 58), rgb(70, 30, 96));
    for (const P& twinkle : {P(3, 4), P(28, 7), P(2, 30), P(29, 40), P(4, 55), P(27, 22)})
        s.ellipse(twinkle.x(), twinkle.y(), 0.6, 0.6, rgb(240, 240, 255));
    s.rect(13.5, 54, 5, 12, rgb(120, 120, 130));
    s.rect(5, 6, 22, 50, rgb(222, 184, 60));
    s.rect(6.5, 7.5, 19, 47, rgb(196, 30, 42));
    for (double y = 8; y < 55; y += 3) {
        s.ellipse(5.8, y, 0.7, 0.7, rgb(255, 246, 196));
        s.ellipse(26.2, y, 0.7, 0.7, rgb(255, 246, 196));
    }
    const QString letters = QStringLiteral("VEGAS");
    // VEGAS runs down the panel, one letter every 8.8 units from y 10, all at x 12.5. A five-point
    // star sits on top of the frame.
    for (int i = 0; i < 5; ++i)
        s.text(letters.mid(i, 1), 12.5, 10 + i * 8.8, 1.2, rgb(252, 248, 236));
    s.polygon(star(16, 4.5, 5, 2.2, 5), rgb(250, 196, 40));
}

void vegas3(Sketch& s)
{
    // A radial glow covers the gradient. Then come a gold top, a red body with a lighter left
    // strip, and a gold-framed white window showing 777, split by grey lines at 12.7 and 18.7.
    // Last come lights alternating cyan and yellow, dark slots, coins, and a grey stroke at the
    // right ending in a red ball.
    s.verticalGradient(0, 0, 35, 69, rgb(56, 20, 76), rgb(22, 10, 34));
    s.radialGradient(17, 30, 20, rgb(96, 40, 110), rgb(40, 16, 56));
    s.ellipse(16, 11, 9, 5, rgb(222, 176, 60));
    s.rect(4, 11, 24, 50, rgb(188, 30, 34));
    s.rect(4, 11, 3, 50, rgb(222, 64, 60));
    s.rect(6, 22, 20, 12, rgb(222, 176, 60));
    s.rect(7, 23, 18, 10, rgb(250, 248, 240));
    s.text(QStringLiteral("777"), 8, 24.5, 0.9, rgb(200, 20, 30));
    s.rect(12.7, 23, 0.6, 10, rgb(150, 150, 150));
    s.rect(18.7, 23, 0.6, 10, rgb(150, 150, 150));
    for (int i = 0; i < 5; ++i)
        s.ellipse(8 + i * 4, 17, 1.1, 1.1, i % 2 ? rgb(250, 236, 120) : rgb(120, 230, 250));
    s.rect(7, 38, 18, 4, rgb(40, 20, 30));
    s.rect(7, 48, 18, 7, rgb(60, 30, 40));
    for (const P& coin : {P(11, 53), P(15, 52.5), P(19, 53.5), P(13, 64), P(22, 65), P(8, 62)})
        s.ellipse(coin.x(), coin.y(), 2, 1.2, rgb(238, 196, 64));
    s.line(29, 30, 31, 16, 1.4, rgb(180, 180, 190));
    s.ellipse(31, 14, 2.6, 2.6, rgb(220, 30, 40));
}

void retro3(Sketch& s)
{
    // A tall piece, 52 by 145: sparkles and two boomerangs at the sides, a gold cap, and an orange
    // body tapering from 18 wide at y 102 to 10 at y 34. Four red blobs and a light stripe sit
    // inside the body, with a gold base under it and a brown band from y 124.
    s.verticalGradient(0, 0, 52, 145, rgb(64, 22, 86), rgb(22, 94, 104));
    for (const P& sparkle : {P(8, 14), P(44, 22), P(6, 70), P(46, 84), P(10, 116), P(42, 128), P(26, 8)})
        s.polygon(star(sparkle.x(), sparkle.y(), 3, 0.8, 4), rgb(236, 232, 208));
    boomerang(s, {3, 40}, {10, 50}, {4, 58}, 2.5, rgb(236, 120, 60));
    boomerang(s, {48, 44}, {42, 56}, {49, 64}, 2.5, rgb(236, 120, 60));
    s.polygon({{20, 34}, {32, 34}, {30, 27}, {22, 27}}, rgb(210, 168, 64));
    s.polygon({{17, 102}, {35, 102}, {31, 34}, {21, 34}}, rgb(246, 150, 60));
    s.ellipse(25, 48, 4, 5, rgb(224, 42, 66));
    s.ellipse(27.5, 66, 5, 7, rgb(224, 42, 66));
    s.ellipse(24, 84, 4.5, 4, rgb(224, 42, 66));
    s.ellipse(28.5, 94, 4, 5, rgb(224, 42, 66));
    s.rect(22, 36, 1.2, 62, rgb(252, 200, 140));
    s.polygon({{13, 124}, {39, 124}, {35, 102}, {17, 102}}, rgb(210, 168, 64));
    s.rect(17, 102, 18, 2, rgb(150, 110, 40));
    s.rect(19, 108, 1.5, 14, rgb(240, 214, 130));
    s.rect(0, 124, 52, 21, rgb(96, 60, 40));
    s.rect(0, 124, 52, 1.5, rgb(140, 96, 60));
}

void cafePoster(Sketch& s)
{
    s.fill(rgb(240, 228, 200));
    // Twelve 4-wide bands across x 0 to 48 alternate red and cream. Six ellipses along their lower
    // edge, in the same alternating colours, give a scalloped border.
    for (int i = 0; i < 12; ++i)
        s.rect(i * 4, 0, 4, 12, i % 2 ? rgb(246, 242, 232) : rgb(196, 38, 40));
    for (int i = 0; i < 6; ++i)
        s.ellipse(4 + i * 8, 12, 4, 2.5, i % 2 ? rgb(246, 242, 232) : rgb(196, 38, 40));
    // The word is centred by taking its width from 47 and halving what remains.
    s.text(QStringLiteral("CAFE"), (47 - Sketch::textWidth(QStringLiteral("CAFE"), 1.8)) / 2, 19, 1.8,
           rgb(140, 28, 30));
    // Three wisps, each 17 points rising one unit at a time from y 52 and swinging up to 1.6
    // either side of its x, joined by short strokes.
    for (double x : {17.0, 23.5, 30.0}) {
        std::vector<P> steam;
        for (int i = 0; i <= 16; ++i)
            steam.push_back({x + 1.6 * std::sin(i * 0.7), 52 - i * 1.0});
        for (std::size_t i = 0; i + 1 < steam.size(); ++i)
            s.line(steam[i].x(), steam[i].y(), steam[i + 1].x(), steam[i + 1].y(), 1.1, rgb(190, 178, 166));
    }
    // First the saucer, then the handle as a ring whose inside is the poster's background colour.
    // Then the cup body covers the handle's left part, followed by its shaded right side, the rim,
    // the dark liquid and a red band.
    s.ellipse(23.5, 77, 16, 4, rgb(214, 206, 192));
    s.ellipse(23.5, 76, 15, 3.5, rgb(250, 250, 246));
    ring(s, 36.5, 63, 4.5, 4.5, 1.6, rgb(250, 250, 246), rgb(240, 228, 200));
    s.polygon({{11.5, 56}, {35.5, 56}, {32, 74}, {15, 74}}, rgb(250, 250, 246));
    s.polygon({{29, 56}, {35.5, 56}, {32, 74}, {27.5, 74}}, rgb(222, 216, 206));
    s.ellipse(23.5, 56, 12, 2.8, rgb(236, 232, 224));
    s.ellipse(23.5, 56.3, 10.5, 2.1, rgb(108, 60, 30));
    s.rect(10, 63, 27, 1.4, rgb(196, 38, 40));
    s.rect(6, 85, 35, 1.4, rgb(140, 28, 30));
    s.rect(6, 88, 35, 1, rgb(140, 28, 30));
}

void petStoreSmall(Sketch& s)
{
    // A sky gradient with PETS centred on the 52-unit width. The ears go down before the head so
    // the head covers their inner edges.
    s.verticalGradient(0, 0, 52, 93, rgb(156, 206, 236), rgb(110, 170, 220));
    s.text(QStringLiteral("PETS"), (52 - Sketch::textWidth(QStringLiteral("PETS"), 2)) / 2, 6, 2,
           rgb(30, 50, 120));
    s.ellipse(11, 48, 5, 11, rgb(126, 76, 38));
    s.ellipse(41, 48, 5, 11, rgb(126, 76, 38));
    s.ellipse(26, 52, 14, 13.5, rgb(204, 152, 92));
    s.ellipse(26, 42, 8, 5, rgb(220, 172, 112));
    // The muzzle goes first, then the tongue below it, then a flatter muzzle ellipse over the
    // tongue's top, so only the tip shows.
    s.ellipse(26, 61, 8, 6, rgb(242, 222, 184));
    s.ellipse(26, 68, 2.6, 3.2, rgb(228, 104, 126));
    s.ellipse(26, 61.5, 7.5, 3.5, rgb(242, 222, 184));
    s.ellipse(26, 57, 3.2, 2.2, rgb(22, 18, 16));
    s.ellipse(25, 56.3, 0.9, 0.6, rgb(120, 110, 110));
    for (double x : {20.0, 32.0}) {
        s.ellipse(x, 48, 2, 2.2, rgb(22, 18, 16));
        s.ellipse(x - 0.6, 47.3, 0.6, 0.6, rgb(250, 250, 250));
    }
    s.line(26, 59.5, 26, 62.5, 0.6, rgb(60, 40, 30));
    // A bone and paw prints.
    s.rect(15, 81, 22, 3.5, rgb(250, 248, 240));
    for (const P& knob : {P(15, 80.5), P(15, 85), P(37, 80.5), P(37, 85)})
        s.ellipse(knob.x(), knob.y(), 2.4, 2.4, rgb(250, 248, 240));
    // Each paw print is a pad with three toes above it, the middle toe 0.4 higher.
    for (const P& paw : {P(6, 25), P(46, 30), P(7, 72), P(45, 74)}) {
        s.ellipse(paw.x(), paw.y(), 1.8, 1.5, rgb(60, 100, 160));
        for (int i = -1; i <= 1; ++i)
            s.ellipse(paw.x() + i * 1.4, paw.y() - 2.1 + (i == 0 ? -0.4 : 0), 0.6, 0.7, rgb(60, 100, 160));
    }
}

void vegas2(Sketch& s)
{
    s.verticalGradient(0, 0, 60, 107, rgb(16, 16, 52), rgb(80, 36, 100));
    for (const P& twinkle : {P(5, 6), P(52, 10), P(8, 30), P(55, 40), P(4, 70), P(54, 76), P(30, 3)})
        s.ellipse(twinkle.x(), twinkle.y(), 0.7, 0.7, rgb(240, 240, 255));
    s.rect(27, 74, 6, 33, rgb(130, 130, 140));
    s.rect(27, 74, 2, 33, rgb(170, 170, 180));
    s.rect(0, 100, 60, 7, rgb(40, 30, 50));
    // A white diamond with its points at (30, 18), (58, 48), (30, 80) and (2, 48), and a lighter
    // one just inside it.
    s.polygon({{30, 18}, {58, 48}, {30, 80}, {2, 48}}, rgb(236, 236, 230));
    s.polygon({{30, 21.5}, {54.5, 48}, {30, 76.5}, {5.5, 48}}, rgb(250, 250, 244));
    // 28 bulbs walk the diamond's outline, seven to a side. int(f × 4) picks the side and the
    // fraction left over picks the place along it. i = 9 gives f ≈ 0.321, side 1 and local ≈
    // 0.286, so that bulb sits between (58, 48) and (30, 80) at (50, 57.1). The colours alternate
    // red and yellow.
    for (int i = 0; i < 28; ++i) {
        const double f = i / 28.0;
        const P points[4] = {P(30, 18), P(58, 48), P(30, 80), P(2, 48)};
        const int side = int(f * 4);
        const double local = f * 4 - side;
        const P a = points[side], b = points[(side + 1) % 4];
        s.ellipse(a.x() + (b.x() - a.x()) * local, a.y() + (b.y() - a.y()) * local, 1, 1,
                  i % 2 ? rgb(255, 230, 140) : rgb(210, 40, 50));
    }
    // Both words are centred on the 60-unit width by their own text widths. A blue rule goes below
    // them and a two-layer star above the diamond.
    s.text(QStringLiteral("LAS"), (60 - Sketch::textWidth(QStringLiteral("LAS"), 1)) / 2, 34, 1,
           rgb(30, 60, 160));
    s.text(QStringLiteral("VEGAS"), (60 - Sketch::textWidth(QStringLiteral("VEGAS"), 1.5)) / 2, 43, 1.5,
           rgb(206, 30, 40));
    s.rect(14, 57, 32, 1.2, rgb(30, 60, 160));
    s.polygon(star(30, 11, 7, 3, 5), rgb(206, 30, 40));
    s.polygon(star(30, 11.5, 4, 1.7, 5), rgb(250, 200, 60));
}

void mAbstract(Sketch& s)
{
    // A sunset gradient and sun, then two layers of peaks: a teal outline, and a purple one inside
    // and lower that leaves a teal edge. Snow caps go on the two outer peaks.
    s.verticalGradient(0, 0, 58, 40, rgb(250, 164, 84), rgb(226, 86, 120));
    s.ellipse(29, 10, 6.5, 6.5, rgb(250, 214, 70));
    s.polygon({{0, 40}, {13, 7}, {29, 32}, {45, 7}, {58, 40}}, rgb(28, 118, 128));
    s.polygon({{6, 40}, {15, 17}, {29, 38}, {43, 17}, {52, 40}}, rgb(92, 40, 122));
    s.polygon({{13, 7}, {17, 15}, {13, 13}, {10, 15}}, rgb(240, 236, 226));
    s.polygon({{45, 7}, {48, 15}, {45, 13}, {41, 15}}, rgb(240, 236, 226));
    std::vector<P> zigzag;
    // Eleven points 5.8 apart alternate between y 38 and 33, and ten strokes join them across the
    // foot of the peaks.
    for (int i = 0; i <= 10; ++i)
        zigzag.push_back({i * 5.8, 35.5 + (i % 2 ? -2.5 : 2.5)});
    for (std::size_t i = 0; i + 1 < zigzag.size(); ++i)
        s.line(zigzag[i].x(), zigzag[i].y(), zigzag[i + 1].x(), zigzag[i + 1].y(), 1.2, rgb(20, 20, 24));
    for (const P& dot : {P(5, 6), P(52, 5), P(22, 4), P(37, 20), P(20, 22)})
        s.ellipse(dot.x(), dot.y(), 1, 1, rgb(250, 246, 236));
}

void fleurDeLis(Sketch& s, double cx, double cy, double size, QRgb colour)
{
    // Every part scales with size: a tall centre petal above the centre, two side petals, a bar
    // just below them, and a pointed foot reaching 0.65 × size down.
    s.ellipse(cx, cy - size * 0.35, size * 0.22, size * 0.5, colour);
    s.ellipse(cx - size * 0.42, cy - size * 0.1, size * 0.3, size * 0.18, colour);
    s.ellipse(cx + size * 0.42, cy - size * 0.1, size * 0.3, size * 0.18, colour);
    s.rect(cx - size * 0.45, cy + size * 0.12, size * 0.9, size * 0.16, colour);
    s.polygon(
        {{cx - size * 0.15, cy + size * 0.2}, {cx + size * 0.15, cy + size * 0.2}, {cx, cy + size * 0.65}},
        colour);
}

void tower(Sketch& s, double x, double top, double width, double bottom, QRgb stone, QRgb shade, QRgb roof)
{
    // The right 28% of the tower is a darker strip. The roof overhangs one unit on each side and
    // rises 1.5 × width above the top, and a window sits 4 below the top.
    s.rect(x, top, width, bottom - top, stone);
    s.rect(x + width * 0.72, top, width * 0.28, bottom - top, shade);
    s.polygon({{x - 1, top}, {x + width / 2, top - width * 1.5}, {x + width + 1, top}}, roof);
    s.rect(x + width * 0.35, top + 4, width * 0.3, 3, rgb(40, 40, 60));
}

void castle3Tapestry(Sketch& s)
{
    const QRgb red = rgb(150, 24, 36), gold = rgb(214, 172, 70), blue = rgb(36, 58, 150),
               cream = rgb(240, 230, 200);
    s.fill(red);
    s.rect(3, 3, 50, 1.2, gold);
    s.rect(3, 190.8, 50, 1.2, gold);
    s.rect(3, 3, 1.2, 189, gold);
    s.rect(51.8, 3, 1.2, 189, gold);
    // A crown over a quartered shield.
    s.polygon({{17, 24}, {39, 24}, {41, 12}, {35, 18}, {28, 9}, {21, 18}, {15, 12}}, gold);
    for (const P& jewel : {P(28, 12), P(15.5, 13), P(40.5, 13)})
        s.ellipse(jewel.x(), jewel.y(), 1.4, 1.4, rgb(210, 40, 60));
    s.polygon({{11, 28}, {45, 28}, {45, 62}, {28, 82}, {11, 62}}, gold);
    s.polygon({{13, 30}, {28, 30}, {28, 79}, {13, 61}}, blue);
    s.polygon({{28, 30}, {43, 30}, {43, 61}, {28, 79}}, cream);
    s.rect(13, 47, 30, 6, red);
    s.rect(25, 30, 6, 49, red);
    fleurDeLis(s, 19.5, 39, 7, gold);
    fleurDeLis(s, 36.5, 40, 7, blue);
    fleurDeLis(s, 20, 63, 5, cream);
    s.ellipse(36, 63, 3, 3, blue);
    // A castle emblem, crossed swords, and rows of fleurs-de-lis.
    s.rect(14, 104, 28, 26, rgb(200, 196, 184));
    for (int i = 0; i < 4; ++i)
        s.rect(14 + i * 8, 100, 4, 4, rgb(200, 196, 184));
    s.rect(24, 118, 8, 12, rgb(60, 40, 30));
    s.ellipse(28, 118, 4, 4, rgb(60, 40, 30));
    s.rect(18, 108, 3, 4, rgb(60, 40, 30));
    s.rect(35, 108, 3, 4, rgb(60, 40, 30));
    s.line(12, 134, 44, 156, 2, rgb(220, 220, 226));
    s.line(44, 134, 12, 156, 2, rgb(220, 220, 226));
    s.line(14, 153, 18, 148, 1.6, gold);
    s.line(42, 153, 38, 148, 1.6, gold);
    // Two rows of four fleurs-de-lis 12 apart, the second row shifted 6 to the right, then a
    // fringe of fourteen small gold triangles along the bottom.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i)
            fleurDeLis(s, 10 + i * 12 + (row % 2) * 6, 166 + row * 11, 5, gold);
    for (int i = 0; i < 14; ++i)
        s.polygon({{4 + i * 3.6, 186}, {7.6 + i * 3.6, 186}, {5.8 + i * 3.6, 190}}, gold);
}

void castle5(Sketch& s)
{
    // The sky and clouds, then a mountain range with snow on its first and last peaks, then the
    // ground and its rounded top edge.
    s.verticalGradient(0, 0, 105, 120, rgb(120, 160, 210), rgb(214, 222, 232));
    s.ellipse(20, 18, 10, 3, rgb(246, 246, 250));
    s.ellipse(80, 28, 12, 3.5, rgb(246, 246, 250));
    s.ellipse(88, 26, 7, 3, rgb(246, 246, 250));
    s.polygon({{0, 100}, {18, 62}, {34, 92}, {52, 56}, {72, 90}, {90, 60}, {105, 84}, {105, 110}, {0, 110}},
              rgb(120, 128, 160));
    s.polygon({{18, 62}, {23, 72}, {18, 69}, {13, 72}}, rgb(240, 240, 246));
    s.polygon({{90, 60}, {95, 69}, {90, 67}, {85, 70}}, rgb(240, 240, 246));
    s.verticalGradient(0, 108, 105, 85, rgb(96, 150, 74), rgb(54, 104, 46));
    s.ellipse(52, 112, 60, 10, rgb(96, 150, 74));
    const QRgb stone = rgb(178, 172, 158), shade = rgb(132, 126, 116), roof = rgb(56, 78, 150);
    // The wall carries fifteen merlons 4.2 apart, and five towers go over it. The centre tower, at
    // x 47, is 12 wide with its top at 46, so its roof peak lands at (53, 28), where the flagpole
    // starts.
    s.rect(22, 88, 62, 36, stone);
    for (int i = 0; i < 15; ++i)
        s.rect(22 + i * 4.2, 85, 2.1, 3, stone);
    tower(s, 14, 70, 10, 124, stone, shade, roof);
    tower(s, 82, 70, 10, 124, stone, shade, roof);
    tower(s, 34, 62, 9, 90, stone, shade, roof);
    tower(s, 62, 62, 9, 90, stone, shade, roof);
    tower(s, 47, 46, 12, 90, stone, shade, roof);
    s.line(53, 28, 53, 22, 0.8, rgb(60, 50, 40));
    s.polygon({{53, 22}, {59, 24}, {53, 26}}, rgb(210, 30, 40));
    s.ellipse(53, 110, 6, 6, rgb(70, 50, 36));
    s.rect(47, 110, 12, 14, rgb(70, 50, 36));
    for (int i = 0; i < 5; ++i)
        s.rect(28 + i * 12, 98, 3, 5, rgb(44, 44, 64));
    // The river winding towards us, and trees along it.
    std::vector<P> river;
    // The river polygon runs down its left bank and back up its right. The right bank lies 6 + 0.9
    // × i beyond the left, so the river widens from 6 at y 124 to 24 at y 194.
    for (int i = 0; i <= 20; ++i)
        river.push_back({53 + 18 * std::sin(i * 0.45) + i * 1.2, 124 + i * 3.5});
    for (int i = 20; i >= 0; --i)
        river.push_back({53 + 18 * std::sin(i * 0.45) + i * 1.2 + 6 + i * 0.9, 124 + i * 3.5});
    s.polygon(river, rgb(76, 120, 184));
    // Each tree is a trunk with a crown over its top. Each bird is two short strokes meeting at a
    // point.
    for (const P& tree : {P(8, 132), P(16, 150), P(6, 170), P(96, 136), P(90, 160), P(99, 180), P(24, 176)}) {
        s.rect(tree.x() - 0.8, tree.y(), 1.6, 6, rgb(90, 60, 36));
        s.ellipse(tree.x(), tree.y() - 1, 5, 6, rgb(40, 92, 42));
    }
    for (const P& bird : {P(30, 40), P(38, 34), P(70, 44)}) {
        s.line(bird.x() - 2.5, bird.y() - 1.5, bird.x(), bird.y(), 0.7, rgb(40, 40, 50));
        s.line(bird.x(), bird.y(), bird.x() + 2.5, bird.y() - 1.5, 0.7, rgb(40, 40, 50));
    }
}

void petStoreLarge(Sketch& s)
{
    // A yellow field with a red banner across the top and PET STORE centred on the 121-unit width,
    // then a green strip near the bottom.
    s.fill(rgb(248, 212, 108));
    s.rect(0, 0, 121, 21, rgb(190, 40, 44));
    s.text(QStringLiteral("PET STORE"), (121 - Sketch::textWidth(QStringLiteral("PET STORE"), 2)) / 2, 4, 2,
           rgb(252, 246, 228));
    s.rect(0, 86, 121, 9, rgb(120, 170, 80));
    // A ginger cat on the left.
    const QRgb ginger = rgb(236, 146, 56), stripe = rgb(196, 100, 30);
    // The cat: body, ears, a head over them, three stripes, green eyes with narrow black pupils, a
    // nose, three whiskers on each side and a tail at the body's right.
    s.ellipse(24, 70, 14, 15, ginger);
    s.polygon({{13, 36}, {15, 24}, {22, 33}}, ginger);
    s.polygon({{35, 36}, {33, 24}, {26, 33}}, ginger);
    s.ellipse(24, 42, 12, 10.5, ginger);
    for (const double y : {62.0, 68.0, 74.0})
        s.line(12, y, 20, y + 2, 1.4, stripe);
    s.ellipse(19.5, 41, 2.4, 2.8, rgb(120, 190, 70));
    s.ellipse(28.5, 41, 2.4, 2.8, rgb(120, 190, 70));
    s.ellipse(19.5, 41, 0.8, 2.2, rgb(20, 20, 20));
    s.ellipse(28.5, 41, 0.8, 2.2, rgb(20, 20, 20));
    s.polygon({{22.5, 45.5}, {25.5, 45.5}, {24, 47.5}}, rgb(220, 110, 130));
    for (int i = -1; i <= 1; ++i) {
        s.line(20, 47 + i, 8, 45 + i * 2.5, 0.5, rgb(90, 60, 40));
        s.line(28, 47 + i, 40, 45 + i * 2.5, 0.5, rgb(90, 60, 40));
    }
    s.ellipse(38, 80, 7, 3, ginger);
    // A goldfish bowl in the middle.
    s.ellipse(60, 64, 15, 14, rgb(188, 222, 244));
    s.rect(44, 48, 32, 6, rgb(248, 212, 108));
    s.ellipse(60, 54, 9, 2, rgb(150, 200, 236));
    s.ellipse(60, 75, 11, 2.5, rgb(200, 170, 120));
    s.ellipse(58, 64, 4.5, 2.8, rgb(242, 120, 30));
    s.polygon({{62, 64}, {67, 60.5}, {67, 67.5}}, rgb(242, 120, 30));
    s.ellipse(56.5, 63.5, 0.7, 0.7, rgb(20, 20, 20));
    s.ellipse(53, 58, 1, 1, rgb(250, 250, 255));
    s.ellipse(55, 54.5, 0.8, 0.8, rgb(250, 250, 255));
    // A brown dog on the right.
    const QRgb brown = rgb(150, 96, 52);
    // The dog: body, ears behind the head, a light muzzle, nose, eyes, tongue, a red band and a
    // gold disc on it.
    s.ellipse(97, 72, 15, 13, brown);
    s.ellipse(86, 44, 4.5, 10, rgb(96, 58, 30));
    s.ellipse(108, 44, 4.5, 10, rgb(96, 58, 30));
    s.ellipse(97, 46, 11, 11.5, brown);
    s.ellipse(97, 52, 6, 5, rgb(228, 200, 160));
    s.ellipse(97, 49.5, 2.6, 1.9, rgb(22, 18, 16));
    s.ellipse(92.5, 43, 1.6, 1.8, rgb(22, 18, 16));
    s.ellipse(101.5, 43, 1.6, 1.8, rgb(22, 18, 16));
    s.ellipse(97, 57.5, 1.8, 2.2, rgb(228, 104, 126));
    s.rect(92, 59, 10, 2, rgb(200, 40, 44));
    s.ellipse(97, 61.5, 1.3, 1.3, rgb(236, 196, 64));
    for (const P& paw : {P(6, 90), P(22, 91), P(100, 90), P(115, 91)})
        s.ellipse(paw.x(), paw.y(), 2, 1.5, rgb(90, 130, 60));
}

void admiral(Sketch& s)
{
    // A gradient, a sea band from y 54, and a small ship made of hull, mast and two sails.
    s.verticalGradient(0, 0, 48, 77, rgb(74, 82, 62), rgb(30, 34, 28));
    // A ship on the horizon behind him.
    s.rect(0, 54, 48, 23, rgb(52, 70, 84));
    s.polygon({{2, 50}, {11, 50}, {9.5, 53}, {3.5, 53}}, rgb(60, 40, 30));
    s.rect(6, 40, 0.7, 10, rgb(60, 40, 30));
    s.polygon({{6.8, 41}, {10, 48}, {6.8, 48}}, rgb(226, 222, 206));
    s.polygon({{5.8, 42}, {3, 48}, {5.8, 48}}, rgb(226, 222, 206));
    const QRgb navy = rgb(26, 36, 84), gold = rgb(218, 176, 70);
    // The coat covers the lower figure. On it go a white shirt front, two lapels, two columns of
    // four gold buttons, epaulettes with five fringe strokes each, and a red ribbon with a star.
    s.polygon({{3, 77}, {5, 54}, {15, 45}, {33, 45}, {43, 54}, {45, 77}}, navy);
    s.polygon({{19, 45}, {29, 45}, {24, 61}}, rgb(240, 238, 230));
    s.polygon({{15, 45}, {19, 45}, {24, 61}, {21, 77}, {17, 77}}, rgb(36, 48, 104));
    s.polygon({{33, 45}, {29, 45}, {24, 61}, {27, 77}, {31, 77}}, rgb(36, 48, 104));
    for (int i = 0; i < 4; ++i) {
        s.ellipse(19.5, 64 + i * 3.5, 0.9, 0.9, gold);
        s.ellipse(28.5, 64 + i * 3.5, 0.9, 0.9, gold);
    }
    for (double x : {9.0, 39.0}) {
        s.ellipse(x, 49, 6, 2.6, gold);
        for (int i = -2; i <= 2; ++i)
            s.line(x + i * 2, 50, x + i * 2.4, 54, 0.8, gold);
    }
    s.rect(31, 56, 3, 2.5, rgb(200, 30, 40));
    s.polygon(star(32.5, 61, 2.4, 1, 5), gold);
    // Neck, grey hair at the sides, the face over them, then eyes, brows, nose and mouth. The hat
    // comes last, so its brim covers the top of the face.
    s.rect(21, 40, 6, 6, rgb(226, 178, 148));
    s.ellipse(16.5, 33, 3, 6, rgb(204, 204, 210));
    s.ellipse(31.5, 33, 3, 6, rgb(204, 204, 210));
    s.ellipse(24, 33, 7.5, 9, rgb(230, 182, 150));
    s.ellipse(21, 31.5, 1, 0.8, rgb(40, 30, 30));
    s.ellipse(27, 31.5, 1, 0.8, rgb(40, 30, 30));
    s.line(19.5, 29.5, 22.5, 29.2, 0.8, rgb(150, 150, 156));
    s.line(25.5, 29.2, 28.5, 29.5, 0.8, rgb(150, 150, 156));
    s.line(24, 32, 23.3, 36, 0.8, rgb(196, 140, 114));
    s.line(21.5, 38.5, 26.5, 38.5, 0.8, rgb(150, 80, 70));
    // The bicorne hat with its gold trim and cockade.
    s.polygon({{6, 26}, {42, 26}, {36, 16}, {24, 11}, {12, 16}}, rgb(20, 20, 28));
    s.line(6, 26, 42, 26, 1.2, gold);
    s.ellipse(24, 20, 2.4, 2.4, gold);
    s.ellipse(24, 20, 1.2, 1.2, rgb(200, 30, 40));
}

void soda(Sketch& s)
{
    // A red fill brightened by a radial glow, with SODA centred on the 54-unit width.
    s.fill(rgb(196, 20, 30));
    s.radialGradient(27, 60, 36, rgb(230, 52, 52), rgb(196, 20, 30));
    s.text(QStringLiteral("SODA"), (54 - Sketch::textWidth(QStringLiteral("SODA"), 2.2)) / 2, 5, 2.2,
           rgb(252, 250, 244));
    // The ribbon's top edge runs left to right and its bottom edge comes back 3.5 lower and 0.4
    // radians ahead in phase, so the band's thickness varies a little along it.
    std::vector<P> wave;
    for (int i = 0; i <= 27; ++i)
        wave.push_back({i * 2.0, 27 + 2.5 * std::sin(i * 0.45)});
    for (int i = 27; i >= 0; --i)
        wave.push_back({i * 2.0, 30.5 + 2.5 * std::sin(i * 0.45 + 0.4)});
    s.polygon(wave, rgb(252, 250, 244));
    // Bubbles are rings with a red inside, drawn on the red field.
    for (const P& bubble :
         {P(8, 44), P(12, 58), P(6, 70), P(45, 46), P(48, 62), P(43, 76), P(10, 82), P(46, 84)})
        ring(s, bubble.x(), bubble.y(), 2, 2, 0.6, rgb(252, 214, 214), rgb(214, 36, 42));
    // A grey cap and the dark glass shape, with a highlight stripe and a white label crossed by a
    // red wavy line. ICE COLD is centred under it.
    const QRgb glass = rgb(92, 42, 22);
    s.rect(22.5, 33, 9, 3, rgb(210, 210, 214));
    s.polygon({{23, 36}, {31, 36}, {31, 45}, {35.5, 53}, {35.5, 86}, {18.5, 86}, {18.5, 53}, {23, 45}},
              glass);
    s.rect(21, 55, 2, 28, rgb(150, 84, 50));
    s.rect(18.5, 62, 17, 12, rgb(252, 250, 244));
    std::vector<P> swirl;
    for (int i = 0; i <= 12; ++i)
        swirl.push_back({19.5 + i * 1.25, 68 + 2 * std::sin(i * 0.6)});
    for (std::size_t i = 0; i + 1 < swirl.size(); ++i)
        s.line(swirl[i].x(), swirl[i].y(), swirl[i + 1].x(), swirl[i + 1].y(), 1.3, rgb(200, 20, 30));
    s.text(QStringLiteral("ICE COLD"), (54 - Sketch::textWidth(QStringLiteral("ICE COLD"), 1)) / 2, 89, 1,
           rgb(252, 250, 244));
}

void retro2(Sketch& s)
{
    const QRgb mustard = rgb(222, 176, 74), teal = rgb(60, 150, 150), black = rgb(30, 30, 30),
               cream = rgb(244, 236, 212), orange = rgb(232, 110, 46), pink = rgb(232, 120, 142);
    // A mustard fill, then teal below a wavy edge: 22 points 5 apart rise and fall by 6 around y
    // 100, and the shape closes down to y 197.
    s.fill(mustard);
    std::vector<P> edge;
    for (int i = 0; i <= 21; ++i)
        edge.push_back({i * 5.0, 100 + 6 * std::sin(i * 0.6)});
    edge.push_back({105, 197});
    edge.push_back({0, 197});
    s.polygon(edge, teal);
    // Starbursts and four boomerangs, then an atom of three orbits 60° apart, pink clusters, and
    // four-point stars. The stars are cream below y 100 and black above, so they show on either
    // ground.
    starburst(s, 24, 26, 17, 20, 1.3, cream);
    starburst(s, 24, 26, 8, 12, 1, black);
    starburst(s, 82, 150, 15, 18, 1.2, cream);
    boomerang(s, {52, 14}, {78, 30}, {60, 50}, 6, orange);
    boomerang(s, {8, 62}, {30, 84}, {12, 96}, 5, black);
    boomerang(s, {70, 176}, {92, 186}, {100, 168}, 5, orange);
    boomerang(s, {14, 150}, {34, 164}, {20, 182}, 5, cream);
    // An atom in the middle: three orbits round a nucleus.
    for (int i = 0; i < 3; ++i)
        orbit(s, 58, 104, 22, 8, pi / 3 * i, 1.4, black);
    s.ellipse(58, 104, 4, 4, orange);
    s.ellipse(86, 70, 7, 5, pink);
    s.ellipse(92, 76, 6, 6, pink);
    s.ellipse(82, 78, 4, 4, pink);
    s.ellipse(40, 130, 5, 4, pink);
    s.ellipse(45, 134, 4, 4, pink);
    for (const P& dot :
         {P(6, 10), P(96, 12), P(46, 60), P(8, 120), P(96, 110), P(56, 184), P(40, 40), P(72, 128)})
        s.polygon(star(dot.x(), dot.y(), 3, 0.9, 4), dot.y() > 100 ? cream : black);
}

void navajoRug(Sketch& s)
{
    const QRgb cream = rgb(232, 220, 190), red = rgb(168, 34, 32), black = rgb(34, 28, 26),
               grey = rgb(130, 126, 118);
    // A cream ground with a black and a red stripe near each end, starting at y 0 and y 132.
    s.fill(cream);
    // Woven stripes at both ends.
    for (double y : {0.0, 132.0}) {
        s.rect(0, y + 1, 53, 2, black);
        s.rect(0, y + 4, 53, 2, red);
    }
    // Stepped diamonds, as the loom builds them, row by row.
    const auto diamond = [&](double cx, double cy, int steps, double step, QRgb colour) {
        // One rectangle per row, with i from −steps to steps; each row is `step` tall and centred
        // on cy + i × step. Half its width is (steps − |i| + 0.5) × step × 1.6. With steps 2 and
        // step 4 the rows are 6.4, 19.2, 32, 19.2 and 6.4 wide.
        for (int i = -steps; i <= steps; ++i) {
            const double half = (steps - std::abs(i) + 0.5) * step * 1.6;
            s.rect(cx - half, cy + i * step - step / 2, half * 2, step, colour);
        }
    };
    // The centre motif nests four diamonds, largest first, so each smaller one sits on the last,
    // with a black cross over the middle. Smaller diamonds go above and below it and grey ones
    // near the four corners.
    diamond(26.5, 70, 11, 4, black);
    diamond(26.5, 70, 9, 4, red);
    diamond(26.5, 70, 5, 4, grey);
    diamond(26.5, 70, 2, 4, cream);
    s.rect(25.5, 62, 2, 16, black);
    s.rect(20.5, 69, 12, 2, black);
    for (double cy : {22.0, 118.0}) {
        diamond(26.5, cy, 4, 3, black);
        diamond(26.5, cy, 2, 3, red);
    }
    for (double cy : {30.0, 110.0})
        for (double cx : {6.0, 47.0})
            diamond(cx, cy, 3, 2.5, grey);
    // Zigzags down both sides.
    for (int i = 0; i < 14; ++i) {
        const double y = 12 + i * 8.5;
        s.line(1.5, y, 4.5, y + 4.25, 1.5, red);
        s.line(4.5, y + 4.25, 1.5, y + 8.5, 1.5, red);
        s.line(51.5, y, 48.5, y + 4.25, 1.5, red);
        s.line(48.5, y + 4.25, 51.5, y + 8.5, 1.5, red);
    }
}

void blackLight(Sketch& s)
{
    const QRgb magenta = rgb(255, 40, 200), lime = rgb(130, 255, 40), orange = rgb(255, 140, 20),
               cyan = rgb(30, 230, 255), black = rgb(10, 8, 16);
    // Five rings with radii 18, 14.4, 10.8, 7.2 and 3.6, each a 1.8 band on black, with a lime dot
    // at the centre.
    s.fill(black);
    const QRgb rings[] = {magenta, lime, orange, cyan, magenta};
    for (int i = 0; i < 5; ++i)
        ring(s, 20, 26, 18 - i * 3.6, 18 - i * 3.6, 1.8, rings[i], black);
    s.ellipse(20, 26, 2, 2, lime);
    // A mushroom with spots.
    s.rect(40, 52, 8, 16, rgb(232, 255, 160));
    s.polygon(lowerHalf(44, 52, 7, 2.5), rgb(232, 255, 160));
    // The cap reuses lowerHalf and mirrors it about y 52 (y becomes 104 − y), which turns the
    // lower half into a dome above the stem: the bottom point (44, 64) becomes (44, 40).
    std::vector<P> cap = lowerHalf(44, 52, 15, 12);
    for (P& p : cap)
        p.setY(104 - p.y());
    s.polygon(cap, magenta);
    for (const P& spot : {P(38, 45), P(44, 42), P(50, 46), P(41, 49), P(48, 50)})
        s.ellipse(spot.x(), spot.y(), 1.6, 1.4, lime);
    for (const P& twinkle : {P(50, 10), P(58, 24), P(40, 30), P(6, 56), P(56, 70), P(30, 62)})
        s.polygon(star(twinkle.x(), twinkle.y(), 3.5, 1, 4), twinkle.x() > 35 ? cyan : orange);
    for (int i = 0; i < 4; ++i) {
        std::vector<P> wave;
        for (int j = 0; j <= 21; ++j)
            wave.push_back({j * 3.0, 70 + i * 2.2 + 1.6 * std::sin(j * 0.8)});
        for (std::size_t j = 0; j + 1 < wave.size(); ++j)
            s.line(wave[j].x(), wave[j].y(), wave[j + 1].x(), wave[j + 1].y(), 1.4, rings[i]);
    }
}

void neon(Sketch& s)
{
    // A brick wall of 21 courses, 6 high. Each course has a mortar line along its top and a joint
    // every 12 units, and every other course is shifted by 6.
    s.fill(rgb(44, 28, 32));
    for (int row = 0; row < 21; ++row) {
        s.rect(0, row * 6, 97, 0.9, rgb(62, 40, 44));
        for (int i = 0; i < 9; ++i)
            s.rect((row % 2) * 6 + i * 12, row * 6, 0.9, 6, rgb(62, 40, 44));
    }
    neonText(s, QStringLiteral("NEON"), 8, 13, 21, rgb(120, 40, 96), rgb(255, 84, 186), rgb(255, 206, 236));
    // A cocktail glass in cyan, and OPEN in green.
    const QRgb glow = rgb(30, 90, 110), tube = rgb(60, 220, 255), core = rgb(210, 250, 255);
    // The cocktail glass uses the same three passes as neonText: the whole outline at glow width,
    // then tube, then core.
    for (const auto& [width, colour] : {std::pair{4.2, glow}, {2.0, tube}, {0.7, core}}) {
        s.line(30, 50, 66, 50, width, colour);
        s.line(30, 50, 48, 70, width, colour);
        s.line(66, 50, 48, 70, width, colour);
        s.line(48, 70, 48, 84, width, colour);
        s.line(40, 86, 56, 86, width, colour);
        s.line(58, 46, 52, 58, width, colour);
    }
    s.ellipse(58, 46, 2.5, 2.5, rgb(250, 230, 90));
    neonText(s, QStringLiteral("OPEN"), 23, 95, 16, rgb(40, 100, 40), rgb(90, 255, 90), rgb(220, 255, 220));
}

} // namespace

QImage Paintings::draw(const QString& name, QSize size)
{
    // Maps each painting name to its function; the table is built on the first call. sunflowers
    // and tulips are the constants the generator asks for when filling the two extra frames of a
    // three-frame sprite.
    static const QMap<QString, std::function<void(Sketch&)>> painters = {
        {"still-life-fruit", stillLifeFruit},
        {"warhol", warhol},
        {"x-abstract", xAbstract},
        {"c-velvet-clown", velvetClown},
        {"flowers", flowersDefault},
        {sunflowers, flowersSunflowers},
        {tulips, flowersTulips},
        {"castle-1", castle1},
        {"retro-1", retro1},
        {"mondrian", mondrian},
        {"vegas-1", vegas1},
        {"vegas-3", vegas3},
        {"retro-3", retro3},
        {"cafe-poster", cafePoster},
        {"pet-store-small", petStoreSmall},
        {"vegas-2", vegas2},
        {"m-abstract", mAbstract},
        {"castle-3-tapestry", castle3Tapestry},
        {"castle-5", castle5},
        {"pet-store-large", petStoreLarge},
        {"admiral", admiral},
        {"soda", soda},
        {"retro-2", retro2},
        {"navajo-rug", navajoRug},
        {"black-light", blackLight},
        {"neon", neon},
    };
    Sketch s(size);
    if (const auto painter = painters.find(name); painter != painters.end()) {
        (*painter)(s);
    } else {
        // Any other name fills the canvas with one colour from its hash: red from the low byte,
        // green from the next byte, and blue from the third byte limited to 0 to 127.
        const uint hash = qHash(name);
        s.fill(qRgb(hash & 0xFF, (hash >> 8) & 0xFF, (hash >> 16) & 0x7F));
    }
    return s.finish();
}
