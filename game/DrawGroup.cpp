/*
 * Reads a DGRP chunk's data into a flat list of drawings. Each image header gives a direction, a
 * zoom and a sprite count, and every sprite under it becomes one Drawing carrying that direction
 * and zoom. Counts are checked against the bytes left before any loop runs, so a damaged count
 * throws instead of reading past the end.
 */
#include "game/DrawGroup.h"

#include "game/ByteReader.h"
#include "game/IffChunk.h"
#include "game/ObjectFileError.h"

namespace {

constexpr int imageHeaderSize = 12;
constexpr int spriteSize = 32;

} // namespace

DrawGroup DrawGroup::read(const IffChunk& chunk)
{
    // Every damage message names the chunk, for example SPR2 #128 "tile 1".
    const auto fault = [&chunk](const QString& what) { return ObjectFileError::damaged(chunk.describe(), what); };
    ByteReader reader(chunk.data);
    DrawGroup group;
    const auto version = reader.u16();
    if (!version)
        throw fault(QStringLiteral("ends inside its header"));
    group.version = *version;
    // Of any other version only the version is kept, with no drawings.
    if (group.version != gameVersion)
        return group;
    const auto images = reader.u32();
    // Each image needs at least its 12-byte header, so 100 bytes left allow at most 8 images.
    if (!images || *images > quint32(reader.left() / imageHeaderSize))
        throw fault(QStringLiteral("says it holds more images than its bytes can"));
    for (quint32 image = 0; image < *images; ++image) {
        if (reader.left() < imageHeaderSize)
            throw fault(QStringLiteral("ends inside image %1").arg(image));
        // These reads cannot fail: twelve bytes were just checked for.
        const quint32 direction = *reader.u32();
        const quint32 zoom = *reader.u32();
        const quint32 sprites = *reader.u32();
        // Each sprite entry is 32 bytes: sprite ID 4, frame 4, the 12 skipped, flags 4 and 8 more
        // skipped. With 64 bytes left, at most 2 sprites fit.
        if (sprites > quint32(reader.left() / spriteSize))
            throw fault(QStringLiteral("image %1 says it draws %2 sprites, more than its bytes can").arg(image).arg(sprites));
        for (quint32 sprite = 0; sprite < sprites; ++sprite) {
            Drawing drawing{};
            drawing.direction = direction;
            drawing.zoom = zoom;
            drawing.spriteId = *reader.u32();
            drawing.frame = *reader.u32();
            reader.skip(12); // x, y and the depth offset
            drawing.mirrored = (*reader.u32() & mirroredFlag) != 0;
            reader.skip(8);
            group.drawings.push_back(drawing);
        }
    }
    return group;
}
