/*
 * Holds the fixed designs behind every generated painting object. For each of 24 templates, in
 * catalogue order, there is an asset name, one SpriteDesign per destination box it draws, and a
 * flag for whether its sprites share one palette. Each sprite gives its key palette index, the
 * number of connected pieces its mask must have, and one FrameDesign per placement. A FrameDesign
 * holds the object area, key-pixel count, profile, fittings and trim rule. Shared profiles,
 * fitting colours and small helpers build these values, makeDesigns assembles the list, and
 * templateDesigns builds it once and returns that same list on every call.
 */
#include "tools/assetgen/SpriteDesign.h"

namespace {

// Takes inclusive edges in the order left, right, top, bottom and builds the QRect from two
// corners, so area(6, 69, 139, 238) is 64 wide and 100 tall, at x 6 and y 139.
QRect area(int left, int right, int top, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Frame profiles, from the outer edge inwards.
namespace Profile {
// Profiles are read by relative depth into a band, outermost first. With these six colours a
// six-pixel band takes one colour per pixel, while a three-pixel band takes entries 1, 3 and 5.
const QList<QRgb> gilt = {qRgb(84, 52, 18),    qRgb(168, 120, 40), qRgb(222, 182, 82),
                          qRgb(244, 214, 128), qRgb(196, 146, 56), qRgb(120, 80, 28)};
const QList<QRgb> darkWood = {qRgb(46, 28, 14), qRgb(96, 58, 28), qRgb(134, 88, 46), qRgb(108, 68, 34),
                              qRgb(64, 38, 18)};
const QList<QRgb> walnut = {qRgb(58, 36, 20), qRgb(118, 76, 42), qRgb(150, 104, 60), qRgb(84, 52, 28)};
const QList<QRgb> silver = {qRgb(88, 90, 96), qRgb(168, 170, 178), qRgb(228, 230, 236), qRgb(150, 152, 160),
                            qRgb(104, 106, 114)};
// Only two entries, so a one-pixel band sits at position 0.5 and takes the second, inner colour.
const QList<QRgb> canvasEdge = {qRgb(168, 160, 142), qRgb(212, 204, 186)};
const QList<QRgb> white = {qRgb(160, 160, 158), qRgb(238, 238, 234), qRgb(214, 214, 210)};
const QList<QRgb> aluminium = {qRgb(108, 110, 116), qRgb(186, 188, 194), qRgb(146, 148, 154)};
// With a five-pixel band the two innermost pixels take the two light entries at the end.
const QList<QRgb> blackWithMat = {qRgb(22, 20, 18), qRgb(58, 52, 46), qRgb(34, 30, 26), qRgb(226, 216, 190),
                                  qRgb(212, 200, 172)};
const QList<QRgb> marquee = {qRgb(110, 12, 12), qRgb(196, 30, 30), qRgb(252, 232, 150), qRgb(196, 30, 30),
                             qRgb(210, 170, 60)};
const QList<QRgb> tapestryBorder = {qRgb(72, 22, 30), qRgb(150, 40, 48), qRgb(206, 164, 74),
                                    qRgb(128, 34, 42)};
// Symmetric, so the outermost and innermost pixels of a band take the same dark colour.
const QList<QRgb> rugBorder = {qRgb(44, 32, 28), qRgb(152, 36, 30), qRgb(230, 220, 194), qRgb(152, 36, 30),
                               qRgb(44, 32, 28)};
const QList<QRgb> tinSign = {qRgb(120, 20, 20), qRgb(214, 214, 206), qRgb(180, 24, 28)};
const QList<QRgb> neonBoard = {qRgb(24, 24, 32), qRgb(50, 50, 62), qRgb(34, 34, 44)};
const QList<QRgb> blackLight = {qRgb(14, 12, 18), qRgb(42, 36, 58), qRgb(24, 20, 34)};
} // namespace Profile

// Colours for fittings, not for any profile.
constexpr QRgb rodWood = qRgb(92, 58, 30);
constexpr QRgb brass = qRgb(190, 150, 60);
constexpr QRgb cord = qRgb(140, 110, 80);
constexpr QRgb lampTube = qRgb(150, 70, 230);
constexpr QRgb lampMetal = qRgb(60, 60, 70);

// Builds a Bar fitting; a one-pixel bar is bar(c, v, c, v, colour).
Fitting bar(int c0, int v0, int c1, int v1, QRgb colour)
{
    return {Fitting::Kind::Bar, c0, v0, c1, v1, colour};
}

// Loops of cloth from a hanging rod down to the hem, every `step` columns.
std::vector<Fitting> rodWithStraps(int first, int last, int rodTop, int hemTop, int step, QRgb strap)
{
    // The rod is three rows thick, from rodTop to rodTop + 2, over every column. Straps are two
    // columns wide and run from the row under the rod to the row above hemTop. They start two
    // columns in and stop once a strap would pass last - 1.
    std::vector<Fitting> parts = {bar(first, rodTop, last, rodTop + 2, rodWood)};
    // rodWithStraps(9, 69, -11, -2, 10, ...) gives a rod on rows -11 to -9 and six straps at
    // columns 11, 21, 31, 41, 51 and 61, each on rows -8 to -3; column 71 fails because 72 > 68.
    for (int c = first + 2; c + 1 <= last - 1; c += step)
        parts.push_back(bar(c, rodTop + 3, c + 1, hemTop - 1, strap));
    return parts;
}

// Each SpriteDesign below is written positionally: destination box, key palette index, piece
// count, then its frames. FrameDesign uses designated initialisers, and any field not named keeps
// its default.
std::vector<TemplateDesign> makeDesigns()
{
    using F = FrameDesign;
    std::vector<TemplateDesign> designs;

    // With no band or column fields set, the bands stretch from the canvas to the object area's
    // edges. keyCanvasPixels 0 means any canvas pixel left off the mask on the object's edge is
    // added back.
    designs.push_back({"still-life-fruit",
                       {{0,
                         167,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(6, 69, 139, 238),
                            .keyCanvasPixels = 0,
                            .profile = Profile::gilt}}}}});
    designs.push_back({"warhol",
                       {{0,
                         86,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(9, 69, 140, 238),
                            .keyCanvasPixels = 0,
                            .profile = Profile::silver}}}}});
    // One canvas pixel must stay on the key colour. With the default Corner trim and trimCorner at
    // (0, 0), the edge pixel nearest the sprite's top-left corner gives way.
    designs.push_back({"x-abstract",
                       {{0,
                         41,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(17, 61, 139, 238),
                            .keyCanvasPixels = 1,
                            .profile = Profile::canvasEdge}}}}});
    designs.push_back({"c-velvet-clown",
                       {{0,
                         33,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(22, 56, 149, 214),
                            .keyCanvasPixels = 0,
                            .profile = Profile::gilt}}}}});
    // Three frames in one sprite, each its own piece, so drawSprite requires every object area to
    // be exactly one piece's bounding box. Frames are drawn in this order, so a later frame's
    // colour overwrites an earlier one's wherever both write a pixel.
    designs.push_back({"flowers",
                       {{0,
                         40,
                         3,
                         {F{.placement = 1,
                            .objectArea = area(28, 49, 118, 159),
                            .keyCanvasPixels = 0,
                            .profile = Profile::darkWood},
                          F{.placement = 0,
                            .objectArea = area(28, 49, 156, 197),
                            .keyCanvasPixels = 0,
                            .profile = Profile::darkWood},
                          F{.placement = 2,
                            .objectArea = area(28, 49, 193, 234),
                            .keyCanvasPixels = 0,
                            .profile = Profile::darkWood}}}}});
    designs.push_back({"castle-1",
                       {{0,
                         44,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(10, 69, 112, 233),
                            .keyCanvasPixels = 0,
                            .profile = Profile::darkWood}}}}});
    designs.push_back({"retro-1",
                       {{0,
                         175,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(10, 68, 137, 256),
                            .keyCanvasPixels = 0,
                            .profile = Profile::canvasEdge}}}}});
    // lastColumn 72 ends the frame short of the area's right edge at 78. The one-pixel bars at
    // columns 74, 76 and 78 sit on each column's canvas top row, two columns apart and clear of
    // column 72, so none touches another; with the body they make the four pieces checked, and the
    // dot at 78 reaches the designed right edge.
    designs.push_back({"mondrian",
                       {{0,
                         0,
                         4,
                         // The painting stops at the tile's edge but for three dots of its top edge.
                         {F{.placement = 0,
                            .objectArea = area(26, 78, 125, 222),
                            .keyCanvasPixels = 2688,
                            .lastColumn = 72,
                            .profile = Profile::white,
                            .fittings = {bar(74, 0, 74, 0, 0), bar(76, 0, 76, 0, 0), bar(78, 0, 78, 0, 0)},
                            .trim = Trim::RightEdge}}},
                        {1,
                         0,
                         1,
                         {F{.placement = 1,
                            .objectArea = area(9, 50, 137, 231),
                            .keyCanvasPixels = 612,
                            .profile = Profile::white,
                            .trim = Trim::LeftEdge}}}}});
    designs.push_back({"vegas-1",
                       {{0,
                         97,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(12, 65, 119, 226),
                            .keyCanvasPixels = 0,
                            .profile = Profile::marquee}}}}});
    designs.push_back({"vegas-3",
                       {{0,
                         50,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(16, 62, 123, 221),
                            .keyCanvasPixels = 0,
                            .profile = Profile::silver}}}}});
    designs.push_back({"retro-3",
                       {{0,
                         100,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(12, 67, 102, 272),
                            .keyCanvasPixels = 1,
                            .profile = Profile::canvasEdge}}}}});
    designs.push_back({"cafe-poster",
                       {{0,
                         53,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(8, 69, 111, 247),
                            .keyCanvasPixels = 0,
                            .profile = Profile::blackWithMat}}}}});
    designs.push_back({"pet-store-small",
                       {{0,
                         143,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(8, 66, 114, 240),
                            .keyCanvasPixels = 0,
                            .profile = Profile::aluminium}}}}});
    // Two sprites, for destination boxes 0 and 1, sharing key index 55. The first gives up canvas
    // pixels from its right-hand columns and the second from its left-hand ones, each until its
    // own count stays on the key colour.
    designs.push_back({"vegas-2",
                       {{0,
                         55,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(35, 73, 116, 254),
                            .keyCanvasPixels = 2996,
                            .profile = Profile::gilt,
                            .trim = Trim::RightEdge}}},
                        {1,
                         55,
                         1,
                         {F{.placement = 1,
                            .objectArea = area(9, 44, 132, 269),
                            .keyCanvasPixels = 963,
                            .profile = Profile::gilt,
                            .trim = Trim::LeftEdge}}}}});
    // Both sprites keep every canvas pixel, so the default Corner order is used only if canvas
    // pixels must be added back.
    designs.push_back({"m-abstract",
                       {{0,
                         233,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(8, 71, 146, 218),
                            .keyCanvasPixels = 0,
                            .profile = Profile::canvasEdge}}},
                        {1,
                         233,
                         1,
                         {F{.placement = 1,
                            .objectArea = area(64, 127, 146, 218),
                            .keyCanvasPixels = 0,
                            .profile = Profile::canvasEdge}}}}});
    // The straps end on row -3, just above the first row of the two-row top border at -2. The two
    // key pixels are taken from the edge nearest (68, 303) under the default Corner trim.
    designs.push_back({"castle-3-tapestry",
                       {{0,
                         28,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(9, 69, 97, 331),
                            .keyCanvasPixels = 2,
                            .bandTop = 2,
                            .profile = Profile::tapestryBorder,
                            .fittings = rodWithStraps(9, 69, -11, -2, 10, qRgb(128, 34, 42)),
                            .trimCorner = {68, 303}}}}}});
    // rodWithStraps(16, 72, -16, -2, 12, ...) gives a rod on rows -16 to -14 and five straps at
    // columns 18, 30, 42, 54 and 66 on rows -13 to -3. The second sprite's call gives a rod on
    // rows -14 to -12 and straps at 11, 23, 35, 47 and 59 on rows -11 to -3.
    designs.push_back({"castle-5",
                       {{0,
                         197,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(16, 72, 94, 326),
                            .keyCanvasPixels = 10101,
                            .bandTop = 2,
                            .profile = Profile::tapestryBorder,
                            .fittings = rodWithStraps(16, 72, -16, -2, 12, qRgb(72, 60, 110)),
                            .trim = Trim::RightEdge}}},
                        {1,
                         197,
                         1,
                         {F{.placement = 1,
                            .objectArea = area(9, 62, 100, 332),
                            .keyCanvasPixels = 1810,
                            .bandTop = 2,
                            .profile = Profile::tapestryBorder,
                            .fittings = rodWithStraps(9, 62, -14, -2, 12, qRgb(72, 60, 110)),
                            .trim = Trim::LeftEdge}}}}});
    // Counts are per sprite: 5510 key pixels for the first sprite and 855 for the second, each
    // reached by its own trim loop.
    designs.push_back({"pet-store-large",
                       {{0,
                         203,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(7, 72, 110, 241),
                            .keyCanvasPixels = 5510,
                            .profile = Profile::aluminium,
                            .trim = Trim::RightEdge}}},
                        {1,
                         203,
                         1,
                         {F{.placement = 1,
                            .objectArea = area(9, 68, 113, 241),
                            .keyCanvasPixels = 855,
                            .profile = Profile::aluminium,
                            .trim = Trim::LeftEdge}}}}});
    // One object area per box, with both sprites using key index 59 and no key pixels.
    designs.push_back({"admiral",
                       {{0,
                         59,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(9, 77, 105, 234),
                            .keyCanvasPixels = 0,
                            .profile = Profile::gilt}}},
                        {1,
                         59,
                         1,
                         {F{.placement = 1,
                            .objectArea = area(58, 126, 105, 235),
                            .keyCanvasPixels = 0,
                            .profile = Profile::gilt}}}}});
    designs.push_back({"soda",
                       {{0,
                         2,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(8, 66, 114, 241),
                            .keyCanvasPixels = 0,
                            .profile = Profile::tinSign}}},
                        {1,
                         2,
                         1,
                         {F{.placement = 1,
                            .objectArea = area(69, 126, 114, 241),
                            .keyCanvasPixels = 0,
                            .profile = Profile::tinSign}}}}});
    designs.push_back({"retro-2",
                       {{0,
                         96,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(17, 73, 97, 322),
                            .keyCanvasPixels = 10442,
                            .profile = Profile::walnut,
                            .trim = Trim::RightEdge}}},
                        {1,
                         96,
                         1,
                         {F{.placement = 1,
                            .objectArea = area(9, 62, 105, 329),
                            .keyCanvasPixels = 2001,
                            .profile = Profile::walnut,
                            .trim = Trim::LeftEdge}}}}});
    {
        // A rug on a dowel, hung by a cord from one nail.
        std::vector<Fitting> hanging = {bar(8, -6, 74, -4, rodWood)};
        // Each end's row counts from its own column's canvas top, so both cords rise from the
        // dowel's top row, -6, to meet at column 41, row -45.
        hanging.push_back({Fitting::Kind::Line, 14, -6, 41, -45, cord});
        hanging.push_back({Fitting::Kind::Line, 68, -6, 41, -45, cord});
        // A three-pixel brass line across the meeting point, with the nail's single pixel one row
        // above it; a Pixel fitting ignores its last two numbers.
        hanging.push_back({Fitting::Kind::Line, 40, -45, 42, -45, brass});
        hanging.push_back({Fitting::Kind::Pixel, 41, -46, 0, 0, brass});
        // One piece is required, so the checks throw unless the dowel, cords, nail and rug form a
        // single 8-connected shape.
        designs.push_back({"navajo-rug",
                           {{0,
                             16,
                             1,
                             {F{.placement = 0,
                                .objectArea = area(8, 74, 103, 310),
                                .keyCanvasPixels = 0,
                                .bandTop = 2,
                                .profile = Profile::rugBorder,
                                .fittings = hanging}}}}});
    }
    // In the first sprite the lamp bars sit on rows -31 to -27, far above the three-row top band
    // that starts at row -3, and lastColumn 79 stops the frame well short of the lamp's right end
    // at 97; two pieces are required. The second sprite requires three pieces and carries two
    // groups of lamp bars, at columns 15 to 26 and 51 to 53.
    designs.push_back({"black-light",
                       {{0,
                         195,
                         2,
                         // The black-light tube hangs apart above the poster.
                         {F{.placement = 0,
                            .objectArea = area(39, 97, 129, 275),
                            .keyCanvasPixels = 2449,
                            .lastColumn = 79,
                            .bandTop = 3,
                            .profile = Profile::blackLight,
                            .fittings = {bar(58, -31, 97, -29, lampMetal), bar(60, -28, 97, -27, lampTube)},
                            .trim = Trim::RightEdge}}},
                        {1,
                         195,
                         3,
                         {F{.placement = 1,
                            .objectArea = area(15, 53, 160, 287),
                            .keyCanvasPixels = 1185,
                            .bandTop = 3,
                            .profile = Profile::blackLight,
                            .fittings = {bar(15, -31, 26, -29, lampMetal), bar(15, -28, 24, -27, lampTube),
                                         bar(51, -21, 53, -20, lampMetal), bar(52, -19, 52, -15, lampMetal),
                                         bar(51, -15, 51, -15, lampMetal)},
                            .trim = Trim::LeftEdge}}}}});
    // The trailing false turns sharedPalette off, the only design here that does so; its two
    // sprites also carry different key indices, 29 and 94.
    designs.push_back({"neon",
                       {{0,
                         29,
                         1,
                         {F{.placement = 0,
                            .objectArea = area(11, 74, 101, 252),
                            .keyCanvasPixels = 4633,
                            .profile = Profile::neonBoard,
                            .trim = Trim::RightEdge}}},
                        {1,
                         94,
                         1,
                         {F{.placement = 1,
                            .objectArea = area(9, 46, 115, 254),
                            .keyCanvasPixels = 1129,
                            .profile = Profile::neonBoard,
                            .trim = Trim::LeftEdge}}}},
                       false});
    return designs;
}

} // namespace

// Built on the first call by a function-local static, which C++ initialises only once even under
// concurrent first calls; every call returns the same list.
const std::vector<TemplateDesign>& templateDesigns()
{
    static const std::vector<TemplateDesign> designs = makeDesigns();
    return designs;
}
