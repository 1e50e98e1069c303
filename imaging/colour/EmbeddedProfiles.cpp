#include "imaging/colour/EmbeddedProfiles.h"

#include "imaging/PictureLimits.h"
#include "imaging/colour/ColourProfile.h"

#include <QtEndian>

#include <optional>

#include <zlib.h>

namespace {

std::optional<double> pngFixedPoint(QByteArrayView data, qsizetype offset)
{
    if (data.size() < offset + 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(data.data() + offset) / 100000.0;
}

// Within the rounding writers give sRGB's chromaticities in a cHRM chunk.
bool nearSrgb(const Chromaticities& c)
{
    const Chromaticities srgb = srgbChromaticities();
    const double ours[] = {c.redX, c.redY, c.greenX, c.greenY, c.blueX, c.blueY, c.whiteX, c.whiteY};
    const double theirs[] = {srgb.redX,  srgb.redY,  srgb.greenX, srgb.greenY,
                             srgb.blueX, srgb.blueY, srgb.whiteX, srgb.whiteY};
    for (int i = 0; i < 8; ++i)
        if (qAbs(ours[i] - theirs[i]) > 0.002)
            return false;
    return true;
}

QByteArray inflatedIcc(QByteArrayView chunk)
{
    // A name of 1 to 79 bytes and its terminating zero, then the compression method (0: zlib).
    const qsizetype nameEnd = chunk.indexOf('\0');
    if (nameEnd < 1 || nameEnd > 79 || chunk.size() < nameEnd + 3 || chunk[nameEnd + 1] != 0)
        return {};
    // Inflated no further than a profile can be: a chunk of a few hundred KiB can
    // inflate to gigabytes, which qUncompress would hold whole before the size
    // could be checked.
    const QByteArrayView stream = chunk.sliced(nameEnd + 2);
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return {};
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    inflater.avail_in = uInt(stream.size()); // a PNG chunk's length is 32 bits
    QByteArray profile;
    char piece[64 * 1024];
    int result = Z_OK;
    while (result == Z_OK && profile.size() <= PictureLimits::maxProfileBytes) {
        inflater.next_out = reinterpret_cast<Bytef*>(piece);
        inflater.avail_out = sizeof piece;
        result = inflate(&inflater, Z_NO_FLUSH);
        profile.append(piece, qsizetype(sizeof piece - inflater.avail_out));
    }
    inflateEnd(&inflater);
    return result == Z_STREAM_END && profile.size() <= PictureLimits::maxProfileBytes ? profile
                                                                                      : QByteArray();
}

} // namespace

QByteArray pngColourProfile(QByteArrayView file)
{
    if (!file.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    std::optional<QByteArrayView> iccp, chrm, gama;
    bool srgb = false;
    qsizetype pos = 8;
    while (file.size() - pos >= 12) {
        const quint32 length = qFromBigEndian<quint32>(file.data() + pos);
        const QByteArrayView type = file.sliced(pos + 4, 4);
        if (length > quint64(file.size() - pos - 12))
            break;
        const QByteArrayView data = file.sliced(pos + 8, length);
        // Colour chunks must come before the image data; later ones are not honoured.
        if (type == "IDAT" || type == "IEND")
            break;
        if (type == "iCCP" && !iccp)
            iccp = data;
        else if (type == "sRGB")
            srgb = true;
        else if (type == "cHRM" && !chrm)
            chrm = data;
        else if (type == "gAMA" && !gama)
            gama = data;
        pos += 12 + qsizetype(length);
    }

    if (iccp) {
        const QByteArray profile = inflatedIcc(*iccp);
        if (!profile.isEmpty())
            return profile;
    }
    if (srgb)
        return {};

    const std::optional<double> encodingGamma = gama ? pngFixedPoint(*gama, 0) : std::nullopt;
    std::optional<Chromaticities> primaries;
    if (chrm && chrm->size() >= 32) {
        double values[8];
        for (int i = 0; i < 8; ++i)
            values[i] = *pngFixedPoint(*chrm, 4 * i);
        // The chunk lists white first, then red, green and blue.
        primaries = Chromaticities{values[2], values[3], values[4], values[5],
                                   values[6], values[7], values[0], values[1]};
    }
    const bool usableGamma = encodingGamma && *encodingGamma > 0.0;
    // sRGB's curve is no plain power, and 1/2.2 is the nearest: many writers
    // (ImageMagick among them) mark an sRGB picture with that gamma and sRGB's own
    // chromaticities instead of an sRGB chunk. Built as the plain power they name,
    // the profile would darken the picture's shadows.
    const bool srgbGamma = !usableGamma || qAbs(*encodingGamma * 2.2 - 1.0) <= 0.01;
    if (srgbGamma && (!primaries || nearSrgb(*primaries)))
        return {};
    if (!usableGamma)
        return profileFromColourDescription(0, *primaries, 13); // the primaries with sRGB's curve
    return gammaProfile(primaries.value_or(srgbChromaticities()), 1.0 / *encodingGamma);
}

QByteArray bmpColourProfile(QByteArrayView file)
{
    constexpr qsizetype fileHeader = 14;
    constexpr quint32 v5HeaderSize = 124;
    if (!file.startsWith("BM") || file.size() < fileHeader + qsizetype(v5HeaderSize))
        return {};
    const uchar* header = reinterpret_cast<const uchar*>(file.data()) + fileHeader;
    if (qFromLittleEndian<quint32>(header) < v5HeaderSize)
        return {};
    constexpr quint32 profileEmbedded = 0x4D424544; // 'MBED'
    if (qFromLittleEndian<quint32>(header + 56) != profileEmbedded)
        return {};
    // The profile's place counts from the start of this header, not of the file.
    const quint64 offset = qFromLittleEndian<quint32>(header + 112);
    const quint64 size = qFromLittleEndian<quint32>(header + 116);
    const quint64 available = quint64(file.size() - fileHeader);
    if (size == 0 || size > quint64(PictureLimits::maxProfileBytes) || offset > available ||
        size > available - offset)
        return {};
    return file.sliced(fileHeader + qsizetype(offset), qsizetype(size)).toByteArray();
}
