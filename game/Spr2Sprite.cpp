#include "game/Spr2Sprite.h"

#include "game/ByteReader.h"
#include "game/ByteWriter.h"
#include "game/IffChunk.h"
#include "game/ObjectFileError.h"

#include <algorithm>

namespace {

constexpr int frameHeaderSize = 16;
constexpr quint8 padByte = 0xB0;

enum RowCommand : quint16
{
    Row = 0,
    SkipRows = 4,
    End = 5,
};

quint16 marker(int command, int count)
{
    return quint16((command << 13) | count);
}

} // namespace

bool SpriteFrame::drawn() const
{
    for (size_t pixel = 0; pixel < pixels.size(); ++pixel) {
        if (shows(int(pixel)))
            return true;
    }
    return false;
}

int Spr2Sprite::zoomOf(int frame) const
{
    const int count = int(frames.size());
    if (count == 0 || count % 3 != 0)
        return 0;
    return std::min(2, frame / (count / 3));
}

const char* Spr2Sprite::zoomWord(int zoom)
{
    static const char* const words[] = {"large", "medium", "small"};
    return words[std::clamp(zoom, 0, 2)];
}

Spr2Sprite Spr2Sprite::read(const IffChunk& chunk)
{
    const QString name = chunk.describe();
    ByteReader reader(chunk.data);
    const auto version = reader.u32();
    const auto count = reader.u32();
    const auto palette = reader.u32();
    if (!palette)
        throw ObjectFileError::damaged(name, QStringLiteral("ends inside its header"));
    if (*version == onlineVersion)
        throw ObjectFileError(QStringLiteral("%1 is a sprite of The Sims Online (version 1001), whose "
                                             "objects this program does not paint.")
                                  .arg(name));
    if (*version != gameVersion)
        throw ObjectFileError::damaged(name, QStringLiteral("is of sprite version %1, not 1000").arg(*version));
    // Each frame takes at least its offset and its header.
    if (*count > quint32(reader.left() / (4 + frameHeaderSize)))
        throw ObjectFileError::damaged(
            name, QStringLiteral("says it holds %1 frames, more than its %2 bytes can").arg(*count).arg(chunk.data.size()));

    Spr2Sprite sprite;
    sprite.paletteId = *palette;
    std::vector<quint32> offsets;
    for (quint32 frame = 0; frame < *count; ++frame)
        offsets.push_back(*reader.u32());
    const qsizetype firstFrame = reader.position();
    for (quint32 frame = 0; frame < *count; ++frame) {
        if (offsets[frame] < firstFrame || offsets[frame] > quint32(chunk.data.size()))
            throw ObjectFileError::damaged(name, QStringLiteral("places its frame %1 at byte %2, outside its frames' "
                                                                "bytes (%3 to %4)")
                                                     .arg(frame)
                                                     .arg(offsets[frame])
                                                     .arg(firstFrame)
                                                     .arg(chunk.data.size()));
        sprite.frames.push_back(readFrame(chunk, int(frame), offsets[frame]));
    }
    return sprite;
}

SpriteFrame Spr2Sprite::readFrame(const IffChunk& chunk, int index, qsizetype at)
{
    const auto fault = [&chunk, index](const QString& what) {
        return ObjectFileError::damaged(chunk.describe(), QStringLiteral("frame %1 %2").arg(index).arg(what));
    };
    ByteReader reader(chunk.data, at);
    SpriteFrame frame;
    if (reader.left() < frameHeaderSize)
        throw fault(QStringLiteral("ends inside its header"));
    frame.width = *reader.u16();
    frame.height = *reader.u16();
    frame.flags = *reader.u32();
    frame.paletteId = *reader.u16();
    frame.transparentIndex = *reader.u16();
    frame.y = *reader.i16();
    frame.x = *reader.i16();
    if (frame.width > wholeWidth[0] || frame.height > wholeHeight[0])
        throw fault(QStringLiteral("is %1 by %2 pixels, larger than the game's whole frame (%3 by %4)")
                        .arg(frame.width)
                        .arg(frame.height)
                        .arg(wholeWidth[0])
                        .arg(wholeHeight[0]));

    const int width = frame.width;
    const size_t area = size_t(width) * frame.height;
    frame.pixels.assign(area, SpriteFrame::Pixel::Empty);
    frame.colours.assign(area, quint8(frame.transparentIndex));
    frame.depths.assign(area, SpriteFrame::farthest);
    frame.alphas.assign(area, 0);

    int row = 0;
    for (;;) {
        const auto rowMarker = reader.u16();
        if (!rowMarker)
            throw fault(QStringLiteral("ends before its end mark"));
        const int command = *rowMarker >> 13;
        const int count = *rowMarker & 0x1FFF;
        if (command == End)
            break;
        if (command == SkipRows) {
            if (count > frame.height - row)
                throw fault(QStringLiteral("skips past its last row"));
            row += count;
            continue;
        }
        if (command != Row)
            throw fault(QStringLiteral("holds an unknown row command %1").arg(command));
        if (row >= frame.height)
            throw fault(QStringLiteral("holds more rows than its height of %1").arg(frame.height));
        if (count < 2 || count - 2 > reader.left())
            throw fault(QStringLiteral("row %1 is %2 bytes long, past the frame's end").arg(row).arg(count));
        const qsizetype rowEnd = reader.position() + count - 2;
        int column = 0;
        while (reader.position() < rowEnd) {
            if (rowEnd - reader.position() < 2)
                throw fault(QStringLiteral("row %1 ends inside a command").arg(row));
            const quint16 pixelMarker = *reader.u16();
            const int pixelCommand = pixelMarker >> 13;
            const int pixelCount = pixelMarker & 0x1FFF;
            if (pixelCount > width - column)
                throw fault(QStringLiteral("row %1 is longer than the frame's width of %2").arg(row).arg(width));
            int bytesPerPixel = 0;
            bool padded = false;
            switch (pixelCommand) {
            case 1: bytesPerPixel = 2; break;
            case 2: bytesPerPixel = 3; padded = pixelCount % 2 != 0; break;
            case 3: break;
            case 6: bytesPerPixel = 1; padded = pixelCount % 2 != 0; break;
            default: throw fault(QStringLiteral("row %1 holds an unknown pixel command %2").arg(row).arg(pixelCommand));
            }
            const qsizetype bytes = qsizetype(bytesPerPixel) * pixelCount + (padded ? 1 : 0);
            if (bytes > rowEnd - reader.position())
                throw fault(QStringLiteral("row %1 holds more pixels than its length").arg(row));
            const char* data = chunk.data.constData() + reader.position();
            for (int pixel = 0; pixel < pixelCount; ++pixel) {
                const size_t place = size_t(row) * width + column + pixel;
                switch (pixelCommand) {
                case 1:
                    frame.pixels[place] = SpriteFrame::Pixel::DepthColour;
                    frame.depths[place] = quint8(data[2 * pixel]);
                    frame.colours[place] = quint8(data[2 * pixel + 1]);
                    frame.alphas[place] = SpriteFrame::opaque;
                    break;
                case 2:
                    frame.pixels[place] = SpriteFrame::Pixel::DepthColourAlpha;
                    frame.depths[place] = quint8(data[3 * pixel]);
                    frame.colours[place] = quint8(data[3 * pixel + 1]);
                    frame.alphas[place] = quint8(data[3 * pixel + 2]);
                    break;
                case 6:
                    frame.pixels[place] = SpriteFrame::Pixel::Colour;
                    frame.colours[place] = quint8(data[pixel]);
                    frame.depths[place] = 0;
                    frame.alphas[place] = SpriteFrame::opaque;
                    break;
                default: break;
                }
            }
            reader.skip(bytes);
            column += pixelCount;
        }
        ++row;
    }
    frame.stored = chunk.data.mid(at, reader.position() - at);
    frame.unchanged = true;
    return frame;
}

QByteArray Spr2Sprite::writeFrame(const SpriteFrame& frame)
{
    QByteArray bytes;
    ByteWriter out(bytes);
    out.u16(frame.width);
    out.u16(frame.height);
    out.u32(frame.flags);
    out.u16(frame.paletteId);
    out.u16(frame.transparentIndex);
    out.i16(frame.y);
    out.i16(frame.x);

    const int width = frame.width;
    int emptyRows = 0;
    const auto skipRows = [&] {
        for (; emptyRows > 0; emptyRows -= std::min(emptyRows, 0x1FFF))
            out.u16(marker(SkipRows, std::min(emptyRows, 0x1FFF)));
    };
    for (int row = 0; row < frame.height; ++row) {
        const size_t start = size_t(row) * width;
        int last = width;
        while (last > 0 && frame.pixels[start + last - 1] == SpriteFrame::Pixel::Empty)
            --last;
        if (last == 0) {
            ++emptyRows;
            continue;
        }
        skipRows();
        QByteArray rowBytes;
        ByteWriter rowOut(rowBytes);
        for (int column = 0; column < last;) {
            const SpriteFrame::Pixel kind = frame.pixels[start + column];
            int run = 1;
            while (column + run < last && frame.pixels[start + column + run] == kind)
                ++run;
            rowOut.u16(marker(kind == SpriteFrame::Pixel::Empty ? 3 : int(kind), run));
            for (int pixel = column; pixel < column + run; ++pixel) {
                const size_t at = start + pixel;
                switch (kind) {
                case SpriteFrame::Pixel::DepthColour:
                    rowOut.u8(frame.depths[at]);
                    rowOut.u8(frame.colours[at]);
                    break;
                case SpriteFrame::Pixel::DepthColourAlpha:
                    rowOut.u8(frame.depths[at]);
                    rowOut.u8(frame.colours[at]);
                    rowOut.u8(frame.alphas[at]);
                    break;
                case SpriteFrame::Pixel::Colour: rowOut.u8(frame.colours[at]); break;
                case SpriteFrame::Pixel::Empty: break;
                }
            }
            if ((kind == SpriteFrame::Pixel::DepthColourAlpha || kind == SpriteFrame::Pixel::Colour) && run % 2 != 0)
                rowOut.u8(padByte);
            column += run;
        }
        out.u16(marker(Row, int(rowBytes.size()) + 2));
        out.bytes(rowBytes);
    }
    skipRows();
    out.u16(marker(End, 0));
    return bytes;
}

QByteArray Spr2Sprite::write() const
{
    QByteArray bytes;
    ByteWriter out(bytes);
    out.u32(gameVersion);
    out.u32(quint32(frames.size()));
    out.u32(paletteId);
    std::vector<QByteArray> stored;
    for (const SpriteFrame& frame : frames)
        stored.push_back(frame.unchanged ? frame.stored : writeFrame(frame));
    quint32 at = quint32(12 + 4 * frames.size());
    for (const QByteArray& frame : stored) {
        out.u32(at);
        at += quint32(frame.size());
    }
    for (const QByteArray& frame : stored)
        out.bytes(frame);
    return bytes;
}
