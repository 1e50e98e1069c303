#pragma once

#include "game/DrawGroup.h"
#include "game/IffChunk.h"
#include "game/SpriteFrame.h"

#include <QByteArray>
#include <QRgb>
#include <QString>

#include <functional>
#include <vector>

// Object files for tests, made chunk by chunk: sprites, palettes, draw groups
// and any other chunk, with a resource map listing them where asked.
class ObjectBuilder
{
public:
    ObjectBuilder& chunk(const char* type, quint16 id, const QByteArray& label, const QByteArray& data,
                         quint16 flags = 0x10);
    ObjectBuilder& palette(quint16 id, const std::vector<QRgb>& colours);
    ObjectBuilder& sprite(quint16 id, const QByteArray& label, quint16 paletteId,
                          const std::vector<SpriteFrame>& frames);
    // Each drawing's x, y and other numbers are 0.
    ObjectBuilder& drawGroup(quint16 id, const std::vector<DrawGroup::Drawing>& drawings);
    // A resource map, written as the game's tools write it, after the chunks so far.
    ObjectBuilder& resourceMap();
    QByteArray bytes() const;

    // A frame of width × height at (x, y), each pixel as pixel(column, row)
    // says: its kind, colour, depth and alpha.
    struct Pixel
    {
        SpriteFrame::Pixel kind;
        quint8 colour;
        quint8 depth = 0;
        quint8 alpha = SpriteFrame::opaque;
    };
    static SpriteFrame frame(int width, int height, int x, int y, quint16 paletteId,
                             const std::function<Pixel(int column, int row)>& pixel);
    // The 1 × 1 frame of a view that draws nothing.
    static SpriteFrame emptyFrame(quint16 paletteId);

    static QByteArray header();

private:
    std::vector<IffChunk> m_chunks;
};
