#pragma once

#include "painting/PaintingTemplate.h"

#include <QByteArray>

// An object file as a clone of one of the 24 paintings would be, its sprites
// the built-in ones: a sprite per tile (two frames per zoom for a painting of
// two views), labelled as the painting's sprite names say, each in its own
// 256-colour palette, and a draw group per sprite. A one-view painting's frame
// is drawn mirrored in its second direction, as the game's own objects do.
struct TemplateObjectOptions
{
    bool resourceMap = true;
    // Every sprite in one palette, as one PALT shared by all.
    bool sharedPalette = false;
    // Chunks of other kinds before the sprites, this many bytes in all, for an
    // object of a real one's size.
    int otherBytes = 0;
};

QByteArray templateObject(const PaintingTemplate& record, const TemplateObjectOptions& options = {});
