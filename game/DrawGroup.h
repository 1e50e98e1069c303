#pragma once

#include <vector>

#include <QtGlobal>

struct IffChunk;

// A draw group (a DGRP chunk): which frames of which sprites the game draws
// for each direction and zoom of one tile of the object. Only read: painting
// never changes what is drawn where.
class DrawGroup
{
public:
    static constexpr quint16 gameVersion = 20004;
    static constexpr quint32 mirroredFlag = 0x1;

    struct Drawing
    {
        quint32 direction; // 0x01, 0x04, 0x10 or 0x40
        quint32 zoom;      // 3 large, 2 medium, 1 small
        quint32 spriteId;
        quint32 frame;
        bool mirrored;
    };

    // Throws ObjectFileError naming the chunk when its counts do not fit in
    // it. A draw group of another version is read as drawing nothing known:
    // only what it says of mirrored views is lost.
    static DrawGroup read(const IffChunk& chunk);

    quint16 version = 0;
    std::vector<Drawing> drawings;
};
