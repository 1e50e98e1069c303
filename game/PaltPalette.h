#pragma once

#include <QRgb>

#include <vector>

struct IffChunk;

// A palette (a PALT chunk): up to 256 colours, which sprites name by the
// chunk's ID.
class PaltPalette
{
public:
    static constexpr int largest = 256;

    // Throws ObjectFileError naming the chunk when it holds no colour, more
    // than 256, or fewer bytes than its colours take.
    static PaltPalette read(const IffChunk& chunk);
    // Always 256 entries, as the game's own palettes are: those past the
    // colours are black.
    QByteArray write() const;

    std::vector<QRgb> colours;
};
