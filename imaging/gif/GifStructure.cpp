#include "imaging/gif/GifStructure.h"

#include "imaging/PictureLimits.h"

#include <QtEndian>

#include <algorithm>

namespace {

// Skips a chain of data sub-blocks, each a length byte and that many bytes, up to
// and past the zero-length block that ends it, and gathers their bytes into
// `gathered` where one is given. Returns -1 when the file ends first.
qsizetype skipSubBlocks(QByteArrayView file, qsizetype pos, QByteArray* gathered = nullptr)
{
    while (pos < file.size()) {
        const quint8 length = quint8(file[pos]);
        ++pos;
        if (length == 0)
            return pos;
        // Gathering stops once past any real profile; the caller refuses what it got.
        if (gathered && gathered->size() <= PictureLimits::maxProfileBytes)
            gathered->append(file.sliced(pos, std::min<qsizetype>(length, file.size() - pos)));
        pos += length;
    }
    return -1;
}

// An ICC profile in an application extension ("ICCRGBG1012", as ImageMagick and
// Photoshop write it) at pos: its sub-blocks joined. Empty for another extension,
// and for a profile that is cut short or larger than any real one.
QByteArray iccProfileAt(QByteArrayView file, qsizetype pos)
{
    constexpr QByteArrayView iccApplication("\x21\xFF\x0BICCRGBG1012", 14);
    if (!file.sliced(pos).startsWith(iccApplication))
        return {};
    QByteArray profile;
    if (skipSubBlocks(file, pos + iccApplication.size(), &profile) < 0 ||
        profile.size() > PictureLimits::maxProfileBytes)
        return {};
    return profile;
}

// The LZW codes of one image's data, walked as a decoder walks them but without
// making any pixel: after a clear code the first code must be a colour, and every
// later one an entry the table already holds or the one it is about to make.
bool lzwCodesValid(QByteArrayView file, qsizetype pos, int minimumCodeSize)
{
    if (minimumCodeSize < 1 || minimumCodeSize > 11)
        return false;
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    constexpr int maxCodes = 4096;
    int codeSize = minimumCodeSize + 1;
    int next = clear + 2;
    bool first = true;
    quint32 bits = 0;
    int count = 0;
    while (pos < file.size()) {
        const quint8 length = quint8(file[pos++]);
        if (length == 0)
            return true;
        for (const qsizetype blockEnd = pos + length; pos < blockEnd && pos < file.size(); ++pos) {
            bits |= quint32(quint8(file[pos])) << count;
            count += 8;
            while (count >= codeSize) {
                const int code = int(bits & ((1u << codeSize) - 1));
                bits >>= codeSize;
                count -= codeSize;
                if (code == clear) {
                    codeSize = minimumCodeSize + 1;
                    next = clear + 2;
                    first = true;
                    continue;
                }
                if (code == end)
                    return true;
                if (first ? code > clear : code > next)
                    return false;
                if (!first && next < maxCodes && ++next == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
                first = false;
            }
        }
    }
    return true;
}

qsizetype colourTableBytes(quint8 packed)
{
    return (packed & 0x80) ? 3 * (qsizetype(2) << (packed & 0x07)) : 0;
}

} // namespace

GifStructure GifStructure::read(QByteArrayView file)
{
    GifStructure gif;
    constexpr qsizetype headerBytes = 6 + 7; // signature and version, logical screen descriptor
    if (file.size() < headerBytes || !(file.startsWith("GIF87a") || file.startsWith("GIF89a")))
        return gif;
    const auto* bytes = reinterpret_cast<const uchar*>(file.data());
    gif.screen = QSize(qFromLittleEndian<quint16>(bytes + 6), qFromLittleEndian<quint16>(bytes + 8));
    qsizetype pos = headerBytes + colourTableBytes(bytes[10]);

    while (pos >= 0 && pos < file.size()) {
        const quint8 introducer = bytes[pos];
        if (introducer == 0x21) { // extension: a label, then sub-blocks
            if (gif.iccProfile.isEmpty())
                gif.iccProfile = iccProfileAt(file, pos);
            pos = skipSubBlocks(file, pos + 2);
        } else if (introducer == 0x2C) { // image descriptor
            if (pos + 10 > file.size())
                return gif;
            gif.firstImage = QRect(
                qFromLittleEndian<quint16>(bytes + pos + 1), qFromLittleEndian<quint16>(bytes + pos + 3),
                qFromLittleEndian<quint16>(bytes + pos + 5), qFromLittleEndian<quint16>(bytes + pos + 7));
            pos += 10 + colourTableBytes(bytes[pos + 9]);
            // The smallest code size byte, then the compressed data.
            gif.firstImageComplete = pos < file.size() && skipSubBlocks(file, pos + 1) > 0;
            gif.firstImageCodesValid = gif.firstImageComplete && lzwCodesValid(file, pos + 1, bytes[pos]);
            return gif;
        } else {
            return gif; // the trailer, or something that is no GIF block
        }
    }
    return gif;
}
