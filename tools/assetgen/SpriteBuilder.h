#pragma once

#include "tools/assetgen/SpriteDesign.h"

#include "painting/PaintingTemplate.h"
#include "painting/SpriteKey.h"

#include <QImage>
#include <QString>

#include <map>

// A sprite drawn in full colour, before it is mapped to its palette.
struct SpriteDrawing
{
    QImage rgb;  // 136 by 384; the key colour outside the object
    QImage mask; // 8-bit: 1 where the object is
};

// Draws one sprite: its frames and fittings around the canvas, and the paintings,
// which are the given source images sheared onto the canvas by the template's own
// placements. The object is then trimmed pixel by pixel until it leaves exactly
// the designed number of canvas pixels on the key colour, and checked against
// every figure of its design; a design that cannot be met throws with the reason.
SpriteDrawing drawSprite(const PaintingTemplate& record, const SpriteDesign& design,
                         const std::map<QString, QImage>& sourceForBox);

// The canvas rows of column c under a placement, as the renderer writes them: the
// top row, and whether the column lies in the placement at all.
int canvasTopRow(const SkewPlacement& placement, int column);
