#pragma once

#include "tools/assetgen/SpriteBuilder.h"

#include "painting/Zoom.h"

// A sprite at the medium or small zoom, drawn from its large drawing as the game
// draws its smaller frames: the object shrunk (a square of large pixels is
// object where half of it or more is, in the average of its object's colours),
// and the painting put onto its canvas there as the program paints that zoom,
// from the source images made as many times smaller, inside the object alone.
SpriteDrawing drawAtZoom(const PaintingTemplate& record, const SpriteDesign& design,
                         const SpriteDrawing& large, const std::map<QString, QImage>& sourceForBox,
                         Zoom zoom);
