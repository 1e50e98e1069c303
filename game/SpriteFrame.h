#pragma once

#include <QByteArray>

#include <vector>

// One frame of a sprite: a box of pixels drawn at (x, y) on its zoom's whole
// frame, each pixel with up to three channels. How each pixel was stored is
// kept with it, so that a frame written again stores the same pixels the
// same way, whatever their colours became.
struct SpriteFrame
{
    // How a pixel is stored: not at all, or with the channels its command holds.
    enum class Pixel : quint8
    {
        Empty = 0,
        DepthColour = 1,
        DepthColourAlpha = 2,
        Colour = 6,
    };
    static constexpr quint8 opaque = 31;  // alpha runs 0..31
    static constexpr quint8 farthest = 255; // depth where nothing is drawn

    quint16 width = 0;
    quint16 height = 0;
    quint32 flags = 0; // bit 0 colour, bit 1 depth, bit 2 alpha
    quint16 paletteId = 0;
    quint16 transparentIndex = 0;
    qint16 x = 0;
    qint16 y = 0;
    // width × height each, row by row.
    std::vector<Pixel> pixels;
    std::vector<quint8> colours; // palette indices
    std::vector<quint8> depths;
    std::vector<quint8> alphas;
    // The frame's bytes as read; written back as they are while unchanged is set.
    QByteArray stored;
    bool unchanged = false;

    // Whether the game shows any pixel of it: stored and not fully transparent.
    bool drawn() const;
    bool shows(int pixel) const
    {
        return pixels[size_t(pixel)] != Pixel::Empty && (pixels[size_t(pixel)] != Pixel::DepthColourAlpha || alphas[size_t(pixel)] > 0);
    }
};
