#pragma once

#include <QByteArray>

#include <vector>

// One frame of a sprite: a box of pixels drawn at (x, y) on its zoom's whole
// frame, each pixel with up to three channels. How each pixel was stored is
// kept with it, so that a frame written again stores the same pixels the
// same way, whatever their colours became.
//
// A frame read from a file keeps its bytes and is decoded into pixels only
// when asked (decode): a frame's bytes may be few and its box large (a skip
// over every row), so reading an object costs what its bytes hold, and only
// the frames painted or shown take the memory of their pixels.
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
    // width × height each, row by row, once decoded.
    std::vector<Pixel> pixels;
    std::vector<quint8> colours; // palette indices
    std::vector<quint8> depths;
    std::vector<quint8> alphas;
    // The frame's bytes as read; written back as they are while unchanged is set.
    QByteArray stored;
    bool unchanged = false;
    // What reading learnt of the pixels it did not keep: whether any shows, and
    // the top row of the leftmost and of the rightmost column that shows one.
    bool drawnWhenRead = false;
    int leftTop = -1;
    int rightTop = -1;

    bool decoded() const { return pixels.size() == size_t(width) * height; }
    // The pixels from the stored bytes, which reading has checked.
    void decode();
    // Whether the game shows any pixel of it: stored and not fully transparent.
    bool drawn() const;
    // Whether its shown pixels rise to the right: the top of the rightmost
    // column shown lies higher than that of the leftmost.
    bool risesToTheRight() const;
    bool shows(int pixel) const
    {
        return pixels[size_t(pixel)] != Pixel::Empty && (pixels[size_t(pixel)] != Pixel::DepthColourAlpha || alphas[size_t(pixel)] > 0);
    }
};
