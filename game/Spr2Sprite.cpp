/*
 * Reads and writes SPR2 sprite chunks: a 12-byte header (version, frame count, palette ID), one
 * offset per frame, then each frame's 16-byte header and its run-length rows. walkFrame is the one
 * decoder of a frame's rows. Reading runs it only to check the bytes and note which columns show,
 * keeping the raw bytes; decode runs it again to fill the pixel arrays. writeFrame encodes decoded
 * pixels in the same commands walkFrame reads, and write copies a frame that was never changed
 * back byte for byte.
 */
#include "game/Spr2Sprite.h"

#include "game/ByteReader.h"
#include "game/ByteWriter.h"
#include "game/IffChunk.h"
#include "game/ObjectFileError.h"

#include <algorithm>
#include <array>

namespace {

// Width, height, flags, palette ID, transparent index, y and x: 2+2+4+2+2+2+2 bytes.
constexpr qsizetype frameHeaderSize = 16;
// Written after an odd run of 1- or 3-byte pixels; walkFrame skips it without reading it.
constexpr quint8 padByte = 0xB0;

// Row commands sit in a marker's top three bits; pixel commands (1, 2, 3, 6) use the same marker
// layout.
enum RowCommand : quint16
{
    Row = 0,
    SkipRows = 4,
    End = 5,
};

// A marker is 16 bits: the command in the top 3 and a count in the low 13 (at most 0x1FFF = 8191).
// For example, marker(End, 0) is 0xA000 and marker(SkipRows, 2) is 0x8002.
quint16 marker(int command, int count)
{
    return quint16((command << 13) | count);
}

// Every stored pixel of a frame's bytes, in order, to visit(place, kind, depth,
// colour, alpha), each command checked against the frame's box and bytes; a
// fault is thrown as fault(what) makes it. The bytes after the header: from at.
template <typename Fault, typename Visit>
qsizetype walkFrame(const QByteArray& bytes, qsizetype at, int width, int height, const Fault& fault,
                    const Visit& visit)
{
    ByteReader reader(bytes, at);
    // Counts the rows used by Row and SkipRows; it may reach height, but a Row command past it is
    // refused.
    int row = 0;
    for (;;) {
        const auto rowMarker = reader.u16();
        if (!rowMarker)
            throw fault(QStringLiteral("ends before its end mark"));
        const int command = *rowMarker >> 13;
        const int count = *rowMarker & 0x1FFF;
        // The offset just past the End marker, which readFrame uses to cut out the frame's bytes.
        if (command == End)
            return reader.position();
        if (command == SkipRows) {
            // A skip may land exactly on height, leaving only End to follow.
            if (count > height - row)
                throw fault(QStringLiteral("skips past its last row"));
            row += count;
            continue;
        }
        if (command != Row)
            throw fault(QStringLiteral("holds an unknown row command %1").arg(command));
        if (row >= height)
            throw fault(QStringLiteral("holds more rows than its height of %1").arg(height));
        // A row's count includes its own two-byte marker, so count - 2 bytes of pixel commands
        // follow. For example, a row of three Colour pixels holds a pixel marker (2), 3 colour
        // bytes and a pad byte, so its count is 8.
        if (count < 2 || count - 2 > reader.left())
            throw fault(QStringLiteral("row %1 is %2 bytes long, past the frame's end").arg(row).arg(count));
        const qsizetype rowEnd = reader.position() + count - 2;
        int column = 0;
        while (reader.position() < rowEnd) {
            // Fewer than two bytes left cannot hold another pixel marker.
            if (rowEnd - reader.position() < 2)
                throw fault(QStringLiteral("row %1 ends inside a command").arg(row));
            const quint16 pixelMarker = *reader.u16();
            const int pixelCommand = pixelMarker >> 13;
            const int pixelCount = pixelMarker & 0x1FFF;
            // A run may end exactly on the right edge; columns after the last run are left
            // unvisited.
            if (pixelCount > width - column)
                throw fault(QStringLiteral("row %1 is longer than the frame's width of %2").arg(row).arg(width));
            int bytesPerPixel = 0;
            bool padded = false;
            // Per pixel, 1 holds depth and colour, 2 holds depth, colour and alpha, and 6 holds
            // colour only; 3 is a run of transparent pixels with no bytes, which only moves the
            // column.
            switch (pixelCommand) {
            case 1: bytesPerPixel = 2; break;
            // Odd runs of 3-byte and 1-byte pixels take one pad byte, so the run's bytes come to
            // an even count.
            case 2: bytesPerPixel = 3; padded = pixelCount % 2 != 0; break;
            case 3: break;
            case 6: bytesPerPixel = 1; padded = pixelCount % 2 != 0; break;
            default: throw fault(QStringLiteral("row %1 holds an unknown pixel command %2").arg(row).arg(pixelCommand));
            }
            const qsizetype length = qsizetype(bytesPerPixel) * pixelCount + (padded ? 1 : 0);
            if (length > rowEnd - reader.position())
                throw fault(QStringLiteral("row %1 holds more pixels than its length").arg(row));
            const auto* data = reinterpret_cast<const quint8*>(bytes.constData() + reader.position());
            // Pixels are handed to visit only after the whole run's length has been checked
            // against rowEnd, so data is never read past the row.
            for (int pixel = 0; pixel < pixelCount && pixelCommand != 3; ++pixel) {
                const int place = row * width + column + pixel;
                switch (pixelCommand) {
                case 1:
                    visit(place, SpriteFrame::Pixel::DepthColour, data[2 * pixel], data[2 * pixel + 1],
                          SpriteFrame::opaque);
                    break;
                case 2:
                    visit(place, SpriteFrame::Pixel::DepthColourAlpha, data[3 * pixel], data[3 * pixel + 1],
                          data[3 * pixel + 2]);
                    break;
                // Colour-only pixels are reported with depth 0 and full alpha.
                default: visit(place, SpriteFrame::Pixel::Colour, quint8(0), data[pixel], SpriteFrame::opaque); break;
                }
            }
            reader.skip(length);
            column += pixelCount;
        }
        // A Row command always uses exactly one row, even when its runs stop short of the width.
        ++row;
    }
}

// Puts the frame's index in front of what is wrong, for faults found while reading a chunk.
ObjectFileError frameFault(const QString& chunk, int index, const QString& what)
{
    return ObjectFileError::damaged(chunk, QStringLiteral("frame %1 %2").arg(index).arg(what));
}

} // namespace

// Every place first gets Empty, the transparent index, the farthest depth and zero alpha, so
// places that no command stores keep those values; walkFrame then overwrites each stored pixel.
void SpriteFrame::decode()
{
    // A frame whose pixel array already matches its box counts as decoded, so painted pixels are
    // never overwritten from stored.
    if (decoded())
        return;
    const size_t area = size_t(width) * height;
    pixels.assign(area, Pixel::Empty);
    colours.assign(area, quint8(transparentIndex));
    depths.assign(area, farthest);
    alphas.assign(area, 0);
    // decode has no chunk to name, so a fault here calls it just "A frame".
    walkFrame(
        stored, frameHeaderSize, width, height,
        [](const QString& what) { return ObjectFileError::damaged(QStringLiteral("A frame"), what); },
        [this](int place, Pixel kind, quint8 depth, quint8 colour, quint8 alpha) {
            pixels[size_t(place)] = kind;
            depths[size_t(place)] = depth;
            colours[size_t(place)] = colour;
            alphas[size_t(place)] = alpha;
        });
}

bool SpriteFrame::drawn() const
{
    // An undecoded frame answers from what readFrame noted, which left out alpha-0 pixels just as
    // shows does.
    if (!decoded())
        return drawnWhenRead;
    for (size_t pixel = 0; pixel < pixels.size(); ++pixel) {
        if (shows(int(pixel)))
            return true;
    }
    return false;
}

bool SpriteFrame::risesToTheRight() const
{
    // leftTop and rightTop are rows, so a smaller number lies higher: leftTop 40 and rightTop 12
    // rise to the right.
    if (!decoded())
        return rightTop >= 0 && rightTop < leftTop;
    int left = -1;
    int right = -1;
    // Column by column, the first shown row is taken; left keeps the first such column's row, and
    // right ends with the last one's.
    for (int column = 0; column < width; ++column) {
        for (int row = 0; row < height; ++row) {
            if (shows(row * width + column)) {
                if (left < 0)
                    left = row;
                right = row;
                break;
            }
        }
    }
    // A frame with nothing shown, or whose outer columns start on the same row, does not rise.
    return right >= 0 && right < left;
}

// For example, 30 frames split 10 per zoom, and frame 25 gives 25 / 10 = 2, small. Any count not
// divisible by 3 puts every frame in zoom 0.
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
    // Zooms out of range are clamped to the nearest word instead of indexing past the array.
    return words[std::clamp(zoom, 0, 2)];
}

// The version is judged before the frame count, so a sprite of the online game gets its own
// message instead of a damage report.
Spr2Sprite Spr2Sprite::read(const IffChunk& chunk)
{
    const QString name = chunk.describe();
    ByteReader reader(chunk.data);
    const auto version = reader.u32();
    const auto count = reader.u32();
    const auto palette = reader.u32();
    // The palette ID is the header's last field; without it the header is short.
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

    // Bounds the offset table even when the bytes could hold more frames.
    if (*count > mostFrames)
        throw ObjectFileError::damaged(
            name, QStringLiteral("says it holds %1 frames, more than any sprite of The Sims").arg(*count));
    Spr2Sprite sprite;
    sprite.paletteId = *palette;
    std::vector<quint32> offsets;
    // The frame-count check above leaves at least 4 + 16 bytes per frame, so every offset read
    // here is present.
    for (quint32 frame = 0; frame < *count; ++frame)
        offsets.push_back(*reader.u32());
    // 12 + 4 × count: offsets pointing into the header or the offset table are refused.
    const qsizetype firstFrame = reader.position();
    for (quint32 frame = 0; frame < *count; ++frame) {
        // An offset equal to the data size passes here; readFrame's header check then refuses it.
        if (offsets[frame] < firstFrame || offsets[frame] > quint32(chunk.data.size()))
            throw ObjectFileError::damaged(name, QStringLiteral("places its frame %1 at byte %2, outside its frames' "
                                                                "bytes (%3 to %4)")
                                                     .arg(frame)
                                                     .arg(offsets[frame])
                                                     .arg(firstFrame)
                                                     .arg(chunk.data.size()));
        // Each frame's bytes run from its offset to its own End marker, whatever the next offset
        // is.
        sprite.frames.push_back(readFrame(chunk, int(frame), offsets[frame]));
    }
    return sprite;
}

SpriteFrame Spr2Sprite::readFrame(const IffChunk& chunk, int index, qsizetype at)
{
    const QString name = chunk.describe();
    const auto fault = [&name, index](const QString& what) { return frameFault(name, index, what); };
    ByteReader reader(chunk.data, at);
    SpriteFrame frame;
    if (reader.left() < frameHeaderSize)
        throw fault(QStringLiteral("ends inside its header"));
    // The header stores y before x.
    frame.width = *reader.u16();
    frame.height = *reader.u16();
    frame.flags = *reader.u32();
    frame.paletteId = *reader.u16();
    frame.transparentIndex = *reader.u16();
    frame.y = *reader.i16();
    frame.x = *reader.i16();
    // Bounding by the large zoom's whole frame (136 by 384) keeps every column inside tops below.
    if (frame.width > wholeWidth[0] || frame.height > wholeHeight[0])
        throw fault(QStringLiteral("is %1 by %2 pixels, larger than the game's whole frame (%3 by %4)")
                        .arg(frame.width)
                        .arg(frame.height)
                        .arg(wholeWidth[0])
                        .arg(wholeHeight[0]));

    // The pixels are checked, and what naming the frame needs of them noted,
    // without keeping them: the first row shown in each column.
    const int width = frame.width;
    std::array<int, wholeWidth[0]> tops;
    tops.fill(-1);
    const qsizetype end = walkFrame(chunk.data, reader.position(), width, frame.height, fault,
                                    [&](int place, SpriteFrame::Pixel kind, quint8, quint8, quint8 alpha) {
                                        // Alpha-0 pixels are not shown, matching
                                        // SpriteFrame::shows, so they count neither for
                                        // drawnWhenRead nor for a column's top.
                                        if (kind == SpriteFrame::Pixel::DepthColourAlpha && alpha == 0)
                                            return;
                                        frame.drawnWhenRead = true;
                                        int& top = tops[size_t(place % width)];
                                        // Rows are walked top to bottom, so the first pixel met in
                                        // a column is its top.
                                        if (top < 0)
                                            top = place / width;
                                    });
    for (int column = 0; column < width; ++column) {
        if (tops[size_t(column)] >= 0) {
            if (frame.leftTop < 0)
                frame.leftTop = tops[size_t(column)];
            frame.rightTop = tops[size_t(column)];
        }
    }
    // stored runs from the header through the End marker, not up to the next frame's offset.
    frame.stored = chunk.data.mid(at, end - at);
    // With this set, write copies stored back instead of decoding and encoding again.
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

    // Needs a decoded frame: every pixel array is indexed up to width × height.
    const int width = frame.width;
    int emptyRows = 0;
    // Empty rows are held back and emitted only before the next drawn row or End, split at the
    // 13-bit limit: 10000 empty rows become skips of 8191 and 1809.
    const auto skipRows = [&] {
        for (; emptyRows > 0; emptyRows -= std::min(emptyRows, 0x1FFF))
            out.u16(marker(SkipRows, std::min(emptyRows, 0x1FFF)));
    };
    for (int row = 0; row < frame.height; ++row) {
        const size_t start = size_t(row) * width;
        // Trailing Empty pixels are dropped; a row with nothing left is written as part of a skip.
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
            // A run groups neighbouring pixels of one kind; Empty pixels inside a row become
            // command 3, which stores no bytes.
            while (column + run < last && frame.pixels[start + column + run] == kind)
                ++run;
            // The stored kinds' enum values equal their pixel commands (1, 2, 6), so the kind is
            // written as the command.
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
            // Pads odd runs of 3- and 1-byte pixels, as walkFrame expects.
            if ((kind == SpriteFrame::Pixel::DepthColourAlpha || kind == SpriteFrame::Pixel::Colour) && run % 2 != 0)
                rowOut.u8(padByte);
            column += run;
        }
        // The row count adds the row marker's own two bytes, which walkFrame subtracts.
        out.u16(marker(Row, int(rowBytes.size()) + 2));
        out.bytes(rowBytes);
    }
    // Trailing empty rows are still written as skips before End.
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
    for (const SpriteFrame& frame : frames) {
        // Unchanged frames keep their bytes as read. Changed ones are encoded from their pixels,
        // decoding a copy first when needed, since write is const.
        if (frame.unchanged) {
            stored.push_back(frame.stored);
        } else if (frame.decoded()) {
            stored.push_back(writeFrame(frame));
        } else {
            SpriteFrame pixels = frame;
            pixels.decode();
            stored.push_back(writeFrame(pixels));
        }
    }
    // Frame bytes start after the 12-byte header and 4 bytes per offset. For example, three frames
    // of 100, 50 and 80 bytes get offsets 24, 124 and 174.
    quint32 at = quint32(12 + 4 * frames.size());
    for (const QByteArray& frame : stored) {
        out.u32(at);
        at += quint32(frame.size());
    }
    for (const QByteArray& frame : stored)
        out.bytes(frame);
    return bytes;
}
