#pragma once

#include <QList>
#include <QRect>
#include <QRgb>

#include <optional>
#include <vector>

// Extra parts of a painting object beside its frame: a hanging rod, straps, a cord
// and nail, a lamp. Rows are counted from the canvas's top row in each column,
// negative above it, so that a bar runs along the wall's slant: columns c0..c1,
// rows v0..v1. A line runs straight from (c0, v0) to (c1, v1); a pixel is (c0, v0).
struct Fitting
{
    enum class Kind
    {
        Bar,
        Line,
        Pixel
    };
    Kind kind;
    int c0, v0, c1, v1;
    QRgb colour;
};

// Which canvas pixels give way first when the object must leave some of its canvas
// to the key colour: those along the tile's cut edge, or those nearest a corner.
enum class Trim
{
    RightEdge,
    LeftEdge,
    Corner
};

// The frame around one placement's canvas, and the object area it must fill.
struct FrameDesign
{
    int placement;       // index into the template's placements
    QRect objectArea;    // exact bounding box of this frame's object
    int keyCanvasPixels; // canvas pixels the object must leave on the key colour
    std::optional<int> firstColumn = {}, lastColumn = {}; // the frame's columns; the object area's by default
    std::optional<int> bandLeft = {}, bandRight = {}, bandTop = {},
                       bandBottom = {}; // thickness; fills the area by default
    QList<QRgb> profile = {};           // frame colours from the outer edge inwards
    std::vector<Fitting> fittings = {};
    Trim trim = Trim::Corner;
    QPoint trimCorner = {}; // for Trim::Corner
};

struct SpriteDesign
{
    int destination; // index into the template's destination boxes
    int keyIndex;    // palette entry of the key colour
    int pieces;      // connected pieces of the object
    std::vector<FrameDesign> frames;
};

struct TemplateDesign
{
    const char* assetName;
    std::vector<SpriteDesign> sprites;
    bool sharedPalette = true;
};

// The designs of all 24 templates, in catalogue order.
const std::vector<TemplateDesign>& templateDesigns();
