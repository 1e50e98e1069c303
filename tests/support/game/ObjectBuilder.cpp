/*
 * Builds IFF object files in memory for tests. chunk() appends one chunk record, in call order,
 * and palette, sprite, drawGroup and resourceMap encode their data through the game's own classes
 * before handing it to chunk(). bytes() writes the 64-byte header and then each chunk's type,
 * big-endian size, id, flags, label and data. When a resource map is among the chunks, bytes()
 * hands the result to IffFile to read and write it back. frame and emptyFrame build SpriteFrames
 * on their own, with no builder needed.
 */
#include "tests/support/game/ObjectBuilder.h"

#include "game/IffFile.h"
#include "game/PaltPalette.h"
#include "game/Spr2Sprite.h"

#include <QtEndian>

#include <algorithm>

QByteArray ObjectBuilder::header()
{
    QByteArray bytes("IFF FILE 2.5:TYPE FOLLOWED BY SIZE");
    bytes.append('\0');
    bytes.append(" JAMIE DOORNBOS & MAXIS 1");
    // The header is padded with zeros to exactly 64 bytes.
    bytes.append(QByteArray(64 - bytes.size(), '\0'));
    return bytes;
}

ObjectBuilder& ObjectBuilder::chunk(const char* type, quint16 id, const QByteArray& label, const QByteArray& data,
                                    quint16 flags)
{
    IffChunk chunk;
    chunk.type = QByteArray(type, 4);
    chunk.id = id;
    chunk.flags = flags;
    // The label is cut or zero-padded to exactly labelSize bytes, so every chunk header has the
    // same length.
    chunk.label = label.left(IffChunk::labelSize);
    chunk.label.append(QByteArray(IffChunk::labelSize - chunk.label.size(), '\0'));
    chunk.data = data;
    m_chunks.push_back(chunk);
    return *this;
}

ObjectBuilder& ObjectBuilder::palette(quint16 id, const std::vector<QRgb>& colours)
{
    PaltPalette palette;
    palette.colours = colours;
    // Palettes and sprites pass flags 0 here, not the default that chunk() takes.
    return chunk("PALT", id, "palette", palette.write(), 0);
}

ObjectBuilder& ObjectBuilder::sprite(quint16 id, const QByteArray& label, quint16 paletteId,
                                     const std::vector<SpriteFrame>& frames)
{
    Spr2Sprite sprite;
    sprite.paletteId = paletteId;
    sprite.frames = frames;
    // Every frame is marked as changed before the sprite writes them, whatever the caller's frames
    // held.
    for (SpriteFrame& frame : sprite.frames)
        frame.unchanged = false;
    return chunk("SPR2", id, label, sprite.write(), 0);
}

ObjectBuilder& ObjectBuilder::drawGroup(quint16 id, const std::vector<DrawGroup::Drawing>& drawings)
{
    // One image per direction and zoom, in the order the drawings come.
    std::vector<std::pair<std::pair<quint32, quint32>, std::vector<DrawGroup::Drawing>>> images;
    // Groups drawings by direction and zoom in order of first appearance: (d1, z1), (d2, z1), (d1,
    // z1) give two images, the first holding two drawings.
    for (const DrawGroup::Drawing& drawing : drawings) {
        auto image = std::find_if(images.begin(), images.end(), [&drawing](const auto& candidate) {
            return candidate.first == std::make_pair(drawing.direction, drawing.zoom);
        });
        if (image == images.end())
            image = images.insert(images.end(), {{drawing.direction, drawing.zoom}, {}});
        image->second.push_back(drawing);
    }
    QByteArray data;
    const auto u32 = [&data](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        data.append(bytes, 4);
    };
    // The version goes out as two little-endian bytes, then the image count. Each image follows
    // with its direction, zoom and drawing count, and each drawing with eight 32-bit words.
    data.append(char(DrawGroup::gameVersion & 0xFF)).append(char(DrawGroup::gameVersion >> 8));
    u32(quint32(images.size()));
    for (const auto& [place, sprites] : images) {
        u32(place.first);
        u32(place.second);
        u32(quint32(sprites.size()));
        for (const DrawGroup::Drawing& drawing : sprites) {
            u32(drawing.spriteId);
            u32(drawing.frame);
            u32(0);
            u32(0);
            u32(0);
            // Of the drawing's own fields, only mirrored reaches the flags word.
            u32(drawing.mirrored ? DrawGroup::mirroredFlag : 0);
            u32(0);
            u32(0);
        }
    }
    return chunk("DGRP", id, "draw group", data);
}

ObjectBuilder& ObjectBuilder::resourceMap()
{
    // An empty map of version 0: IffFile lists every chunk in it when writing.
    QByteArray data(20, '\0');
    data.replace(8, 4, "pmsr");
    return chunk("rsmp", 0, "", data);
}

QByteArray ObjectBuilder::bytes() const
{
    QByteArray bytes = header();
    for (const IffChunk& chunk : m_chunks) {
        bytes.append(chunk.type);
        char number[4];
        // The size counts the chunk's own header as well as its data.
        qToBigEndian(quint32(IffChunk::headerSize + chunk.data.size()), number);
        bytes.append(number, 4);
        qToBigEndian(chunk.id, number);
        bytes.append(number, 2);
        qToBigEndian(chunk.flags, number);
        bytes.append(number, 2);
        bytes.append(chunk.label);
        bytes.append(chunk.data);
    }
    const bool mapped = std::any_of(m_chunks.begin(), m_chunks.end(), [](const IffChunk& c) { return c.is("rsmp"); });
    // With a resource map among the chunks, IffFile reads the file back and writes it again so
    // that the map lists the chunks; without one, the bytes are returned as assembled.
    return mapped ? IffFile::read(bytes).write() : bytes;
}

SpriteFrame ObjectBuilder::frame(int width, int height, int x, int y, quint16 paletteId,
                                 const std::function<Pixel(int column, int row)>& pixel)
{
    SpriteFrame frame;
    frame.width = quint16(width);
    frame.height = quint16(height);
    frame.flags = 7;
    frame.paletteId = paletteId;
    frame.transparentIndex = 255;
    frame.x = qint16(x);
    frame.y = qint16(y);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Pixels are stored row by row, top row first.
            const Pixel value = pixel(column, row);
            // An empty pixel gets the transparent index, the farthest depth and alpha 0. A Colour
            // pixel gets depth 0 and full opacity. Only DepthColourAlpha keeps the caller's alpha;
            // the other depth kinds keep the caller's depth but become fully opaque.
            const bool empty = value.kind == SpriteFrame::Pixel::Empty;
            frame.pixels.push_back(value.kind);
            frame.colours.push_back(empty ? quint8(frame.transparentIndex) : value.colour);
            frame.depths.push_back(empty ? SpriteFrame::farthest
                                         : value.kind == SpriteFrame::Pixel::Colour ? quint8(0) : value.depth);
            frame.alphas.push_back(empty ? quint8(0)
                                         : value.kind == SpriteFrame::Pixel::DepthColourAlpha ? value.alpha
                                                                                               : SpriteFrame::opaque);
        }
    }
    return frame;
}

SpriteFrame ObjectBuilder::emptyFrame(quint16 paletteId)
{
    // A single empty pixel at (0, 0).
    return frame(1, 1, 0, 0, paletteId, [](int, int) { return Pixel{SpriteFrame::Pixel::Empty, 0}; });
}
