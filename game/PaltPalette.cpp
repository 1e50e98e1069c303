/*
 * Turns a PALT chunk into its colours and back. Reading checks the header's colour count against 1
 * to 256 and against the bytes left, then takes three bytes (red, green, blue) per colour. Writing
 * always emits a 16-byte header and 256 entries.
 */
#include "game/PaltPalette.h"

#include "game/ByteReader.h"
#include "game/ByteWriter.h"
#include "game/IffChunk.h"
#include "game/ObjectFileError.h"

PaltPalette PaltPalette::read(const IffChunk& chunk)
{
    ByteReader reader(chunk.data);
    reader.skip(4); // the version, 1 in every palette seen; nothing depends on it
    const auto count = reader.u32();
    // The count and the eight header bytes after it must both be present before the count can be
    // judged.
    if (!count || !reader.skip(8))
        throw ObjectFileError::damaged(chunk.describe(), QStringLiteral("ends inside its header"));
    if (*count == 0 || *count > quint32(largest))
        throw ObjectFileError::damaged(chunk.describe(),
                                       QStringLiteral("says it holds %1 colours; a palette holds 1 to 256").arg(*count));
    // Each colour takes three bytes; bytes past the last colour are not read.
    if (reader.left() < qsizetype(*count) * 3)
        throw ObjectFileError::damaged(chunk.describe(), QStringLiteral("ends before its %1 colours do").arg(*count));
    PaltPalette palette;
    for (quint32 colour = 0; colour < *count; ++colour) {
        const quint8 red = *reader.u8();
        const quint8 green = *reader.u8();
        const quint8 blue = *reader.u8();
        palette.colours.push_back(qRgb(red, green, blue));
    }
    return palette;
}

QByteArray PaltPalette::write() const
{
    QByteArray bytes;
    ByteWriter out(bytes);
    out.u32(1);
    // The count written is always 256, matching the entries that follow, however many colours the
    // palette holds.
    out.u32(largest);
    out.u32(0);
    out.u32(0);
    for (int index = 0; index < largest; ++index) {
        const QRgb colour = index < int(colours.size()) ? colours[size_t(index)] : qRgb(0, 0, 0);
        out.u8(quint8(qRed(colour)));
        out.u8(quint8(qGreen(colour)));
        out.u8(quint8(qBlue(colour)));
    }
    return bytes;
}
