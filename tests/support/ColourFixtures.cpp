/*
 * Builds ICC profiles with LittleCMS and wraps them in PNG, BMP, WebP, TIFF and GIF bytes laid out
 * by hand, so the colour tests need no outside files. Every profile builder ends in saved(), which
 * serialises the profile and closes the LittleCMS handle, so callers get plain bytes and no handle
 * is left open. pngWithChunks, webpWithProfile and gifWithProfile edit files another writer has
 * already produced, while bmpV5 and tiffWithProfile write whole files, computing each header
 * field, offset and checksum themselves. storedIn goes the other way: it converts an sRGB colour
 * into a profile's stored values, so a test knows which pixel to expect.
 */
#include "tests/support/ColourFixtures.h"

#include <QBuffer>
#include <QtEndian>

#include <lcms2.h>

#include <algorithm>
#include <tuple>

namespace ColourFixtures {

namespace {

// Serialises in two calls: the first, with no buffer, only reports the size, and the second fills
// a buffer of exactly that size. The handle is closed here, so callers pass a freshly created
// profile and must not touch it afterwards.
QByteArray saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// The one curve serves all three channels and is freed here once the profile is built, so callers
// can build the curve inline in the call and keep no pointer to it.
QByteArray rgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve)
{
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const QByteArray bytes = saved(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

// The bitwise CRC-32 that PNG chunks carry: reflected polynomial, an all-ones start and a final
// inversion. 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
// polynomial is XORed in only in that case.
quint32 crc32(QByteArrayView data)
{
    quint32 crc = 0xFFFFFFFF;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Most significant byte first, the order of PNG lengths and CRCs; the little-endian helper below
// serves BMP and WebP.
void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLittleEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray swappedRedGreenProfile()
{
    // The sRGB transfer curve as LittleCMS parametric type 4. The five numbers are the exponent,
    // a, b, c and the threshold d: (aX + b)^exponent at and above d, cX below it.
    const cmsFloat64Number srgbCurve[] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    // Red takes sRGB green's chromaticity and green takes sRGB red's, while blue keeps its own;
    // the white is D65.
    const cmsCIExyYTRIPLE swapped = {{0.30, 0.60, 1.0}, {0.64, 0.33, 1.0}, {0.15, 0.06, 1.0}};
    return rgbProfile({0.3127, 0.3290, 1.0}, swapped, cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

QByteArray proPhotoProfile()
{
    const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
    // ProPhoto's white is D50, so the library's D50 point is used here instead of the D65 numbers
    // the other builders pass.
    return rgbProfile(*cmsD50_xyY(), primaries, cmsBuildGamma(nullptr, 1.8));
}

QByteArray adobeRgbProfile()
{
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    return rgbProfile({0.3127, 0.3290, 1.0}, primaries, cmsBuildGamma(nullptr, 563.0 / 256.0));
}

QByteArray inClass(QByteArray profile, const char* deviceClass)
{
    // replace() inserts the whole C string, so deviceClass must be exactly four characters;
    // otherwise the header changes size.
    profile.replace(12, 4, deviceClass); // the header's device class
    return profile;
}

// Converts one pixel from LittleCMS's built-in sRGB into the given profile, reading and writing
// three 8-bit channels at each end. Everything opened here is released before the function
// returns.
QRgb storedIn(const QByteArray& profile, QRgb srgb)
{
    cmsHPROFILE source = cmsCreate_sRGBProfile();
    cmsHPROFILE target = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHTRANSFORM transform =
        cmsCreateTransform(source, TYPE_RGB_8, target, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const quint8 in[3] = {quint8(qRed(srgb)), quint8(qGreen(srgb)), quint8(qBlue(srgb))};
    quint8 out[3] = {};
    cmsDoTransform(transform, in, out, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(target);
    cmsCloseProfile(source);
    return qRgb(out[0], out[1], out[2]);
}

// Follows the same steps as rgbProfile: the curve is built, written as the grey profile's one
// channel curve, and then freed.
QByteArray greyProfile(double gamma)
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    const QByteArray bytes = saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

// A version 4 output profile whose AToB0 pipeline maps CMYK to Lab through a table with two points
// on each axis, framed by identity curves.
QByteArray cmykProfile()
{
    // Each corner of the CMYK cube, as the colour 80%-strong inks print, in Lab.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsUInt16Number table[16 * 3];
    // Bits 3 to 0 of the node give c, m, y and k. For example, node 9 (binary 1001) is full cyan
    // plus black: red becomes 0.2 × 0.2 = 0.04, and green and blue become 0.2.
    for (int node = 0; node < 16; ++node) {
        // The first input channel varies slowest in LittleCMS's tables.
        const double c = (node >> 3) & 1, m = (node >> 2) & 1, y = (node >> 1) & 1, k = node & 1;
        // Black is applied as a darker paper that scales all three channels alike, so full black
        // alone still gives 0.2 and not zero.
        const double paper = 1.0 - 0.8 * k;
        const double rgb[3] = {(1.0 - 0.8 * c) * paper, (1.0 - 0.8 * m) * paper, (1.0 - 0.8 * y) * paper};
        cmsCIELab colour;
        cmsDoTransform(toLab, rgb, &colour, 1);
        // Lab is stored in its 16-bit encoded form, which is the form the 16-bit table stage
        // takes.
        cmsFloat2LabEncoded(table + node * 3, &colour);
    }
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    // Four inputs and three outputs; every stage inserted below must agree with these counts.
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    // With no curves given, LittleCMS makes identity curves, so only the table shapes the colours.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table));
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    return saved(profile);
}

// Qt writes the PNG first. The extra chunks are then spliced in right after IHDR, ahead of any
// image data, which is where chunks such as iCCP belong.
QByteArray pngWithChunks(const QImage& image, const QList<QPair<QByteArray, QByteArray>>& chunks)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    constexpr qsizetype afterHeader = 8 + 8 + 13 + 4; // signature, then IHDR with its length, type and CRC
    QByteArray inserted;
    // Each chunk is its length (of the contents only), its type, its contents, and then a CRC over
    // the type and contents but not the length.
    for (const auto& [type, contents] : chunks) {
        appendBigEndian(inserted, quint32(contents.size()));
        inserted.append(type + contents);
        appendBigEndian(inserted, crc32(type + contents));
    }
    return png.insert(afterHeader, inserted);
}

// The iCCP layout is the name "profile", the name's terminating zero, compression method 0, and
// then the zlib stream.
QByteArray iccpChunk(const QByteArray& profile)
{
    // qCompress puts the length in front of a plain zlib stream; PNG wants the stream alone.
    return QByteArray("profile") + '\0' + '\0' + qCompress(profile).sliced(4);
}

// Writes the whole file: a 14-byte file header, the 124-byte V5 info header, BGR rows padded to
// four bytes, and then the profile bytes.
QByteArray bmpV5(const QImage& image, const QByteArray& csType, const QByteArray& profileData,
                 qint64 profileOffset)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Rows round up to a multiple of four bytes. A 5-pixel row holds 15 bytes of colour and takes
    // 16.
    const int rowBytes = (rgb.width() * 3 + 3) / 4 * 4;
    QByteArray pixels;
    // A positive height means the file stores the bottom row first.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            row[3 * x] = char(qBlue(pixel));
            row[3 * x + 1] = char(qGreen(pixel));
            row[3 * x + 2] = char(qRed(pixel));
        }
        pixels.append(row);
    }
    constexpr quint32 headerSize = 124;
    const quint32 pixelOffset = 14 + headerSize;
    // The V5 profile offset counts from the start of the info header, not from the file's start.
    // It therefore steps over the header and the pixels but not over the 14-byte file header.
    const quint32 trueProfileOffset = headerSize + quint32(pixels.size());

    QByteArray header;
    appendLittleEndian(header, headerSize);
    appendLittleEndian(header, quint32(rgb.width()));
    appendLittleEndian(header, quint32(rgb.height()));
    header.append("\x01\x00\x18\x00", 4); // one plane, 24 bits
    appendLittleEndian(header, 0);        // uncompressed
    appendLittleEndian(header, quint32(pixels.size()));
    // The horizontal and vertical resolution fields, in pixels per metre, are followed by the
    // palette's used and important counts, both zero.
    appendLittleEndian(header, 2835);
    appendLittleEndian(header, 2835);
    appendLittleEndian(header, 0);
    appendLittleEndian(header, 0);
    header.append(QByteArray(16, '\0')); // no bit masks
    // The colour space type is a four-character code stored as a little-endian number.
    QByteArray code = csType;
    // For example, "MBED" is written as "DEBM".
    std::reverse(code.begin(), code.end());
    header.append(code);
    header.append(QByteArray(36 + 12, '\0')); // end points and gammas, unused
    appendLittleEndian(header, 4);            // intent: perceptual
    // A negative profileOffset keeps the offset computed above; any other value is written as
    // given.
    appendLittleEndian(header, quint32(profileOffset >= 0 ? profileOffset : trueProfileOffset));
    appendLittleEndian(header, quint32(profileData.size()));
    appendLittleEndian(header, 0);

    QByteArray file("BM");
    // The file size counts both headers, the pixels and the profile.
    appendLittleEndian(file, pixelOffset + quint32(pixels.size() + profileData.size()));
    appendLittleEndian(file, 0);
    appendLittleEndian(file, pixelOffset);
    return file + header + pixels + profileData;
}

// Rebuilds the RIFF container. mid(12) drops the original "RIFF", its size and "WEBP", leaving
// only the picture's chunk, and a fresh size is written for the new body.
QByteArray webpWithProfile(const QByteArray& webp, QSize size, const QByteArray& profile)
{
    const auto chunk = [](const char* type, const QByteArray& payload) {
        QByteArray out(type, 4);
        appendLittleEndian(out, quint32(payload.size()));
        out += payload;
        if (payload.size() % 2 != 0)
            out += '\0'; // chunks start on even offsets
        return out;
    };
    // The VP8X payload is ten bytes: a flags byte, three reserved bytes, and then the width and
    // height, each less one, in three little-endian bytes.
    QByteArray header(10, '\0');
    header[0] = 0x20; // the ICC profile flag
    // The canvas's sides less one, 24 bits each.
    const quint32 width = quint32(size.width() - 1), height = quint32(size.height() - 1);
    // A canvas 640 pixels wide stores 639 as 0x7F, 0x02, 0x00.
    for (int i = 0; i < 3; ++i) {
        header[4 + i] = char((width >> (8 * i)) & 0xFF);
        header[7 + i] = char((height >> (8 * i)) & 0xFF);
    }
    const QByteArray body = "WEBP" + chunk("VP8X", header) + chunk("ICCP", profile) + webp.mid(12);
    QByteArray file("RIFF");
    // RIFF's size counts everything after the size field itself, starting with "WEBP".
    appendLittleEndian(file, quint32(body.size()));
    return file + body;
}

// Lays out the header, the directory offset, the pixels, the three BitsPerSample values, the
// profile, and finally one directory. Each offset is summed from the sizes before it, so the order
// of the appends must match the order of those sums.
QByteArray tiffWithProfile(const QImage& image, const QByteArray& profile, TiffLayout layout)
{
    const bool bigEndian = layout == TiffLayout::BigEndian;
    const bool bigTiff = layout == TiffLayout::BigTiff;
    // Writes the low `bytes` bytes of value in the file's byte order; higher bits are dropped.
    const auto number = [bigEndian](quint64 value, int bytes) {
        QByteArray out(bytes, '\0');
        for (int i = 0; i < bytes; ++i)
            out[bigEndian ? bytes - 1 - i : i] = char((value >> (8 * i)) & 0xFF);
        return out;
    };
    const int offsetBytes = bigTiff ? 8 : 4;

    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    // A 3-by-1 image has 9 bytes of pixels and gets one pad byte, while its strip byte count still
    // says 9.
    if (pixels.size() % 2 != 0)
        pixels += '\0'; // what follows starts on a word, as TIFF asks

    QByteArray file = bigEndian ? QByteArray("MM\0*", 4)
                      : bigTiff ? QByteArray("II+\0", 4)
                                : QByteArray("II*\0", 4);
    if (bigTiff)
        file += number(8, 2) + number(0, 2); // the size of an offset, then a reserved word
    // Six bytes do not fit in a classic 4-byte entry, so the values are stored in the file and the
    // entry points to them. BigTIFF's 8-byte entry holds them inline, and the BitsPerSample entry
    // below picks between the two.
    const QByteArray eightBits = number(8, 2) + number(8, 2) + number(8, 2);
    const quint64 pixelsAt = quint64(file.size()) + quint64(offsetBytes);
    const quint64 bitsAt = pixelsAt + quint64(pixels.size());
    const quint64 profileAt = bitsAt + quint64(eightBits.size());
    // The directory starts after the profile and its pad byte, so it stays on a word boundary.
    const quint64 directoryAt = profileAt + quint64(profile.size() + profile.size() % 2);
    file += number(directoryAt, offsetBytes) + pixels + eightBits + profile;
    if (profile.size() % 2 != 0)
        file += '\0';

    enum Type : quint16
    {
        Short = 3,
        Long = 4,
        Undefined = 7
    };
    // A value that fits in an entry sits at its start; BigTIFF's entries hold 8 bytes.
    const auto inEntry = [&](const QByteArray& value) {
        return value + QByteArray(offsetBytes - value.size(), '\0');
    };
    // The entries are in ascending tag order, as TIFF requires, and end with the ICC profile tag,
    // whose value is always an offset to the profile.
    const QList<std::tuple<quint16, quint16, quint64, QByteArray>> entries = {
        {256, Long, 1, inEntry(number(quint64(rgb.width()), 4))},
        {257, Long, 1, inEntry(number(quint64(rgb.height()), 4))},
        {258, Short, 3, bigTiff ? inEntry(eightBits) : number(bitsAt, offsetBytes)},
        {259, Short, 1, inEntry(number(1, 2))}, // no compression
        {262, Short, 1, inEntry(number(2, 2))}, // RGB
        {273, Long, 1, inEntry(number(pixelsAt, 4))},
        {277, Short, 1, inEntry(number(3, 2))},
        {278, Long, 1, inEntry(number(quint64(rgb.height()), 4))},
        {279, Long, 1, inEntry(number(quint64(rgb.width()) * 3 * quint64(rgb.height()), 4))},
        {284, Short, 1, inEntry(number(1, 2))}, // chunky
        {34675, Undefined, quint64(profile.size()), number(profileAt, offsetBytes)}};
    // The entry count takes 2 bytes in classic TIFF and 8 in BigTIFF. Each entry's count is as
    // wide as an offset, giving 12-byte or 20-byte entries.
    file += number(quint64(entries.size()), bigTiff ? 8 : 2);
    for (const auto& [tag, type, count, value] : entries)
        file += number(tag, 2) + number(type, 2) + number(count, offsetBytes) + value;
    return file + number(0, offsetBytes); // no further directory
}

QByteArray gifWithProfile(QByteArray gif, const QByteArray& profile)
{
    // Byte 10 is the packed field of the logical screen descriptor, so gif must hold at least the
    // 13-byte header and descriptor.
    const quint8 packed = quint8(gif[10]);
    // The table is present when the top bit is set and holds 2^(N+1) three-byte entries. With N =
    // 7 that is 768 bytes, so the extension goes in at offset 781.
    const qsizetype afterColours = 13 + ((packed & 0x80) ? 3 * (qsizetype(2) << (packed & 0x07)) : 0);
    QByteArray extension("\x21\xFF\x0BICCRGBG1012", 14);
    // The profile is cut into sub-blocks of at most 255 bytes, each led by its length. A 600-byte
    // profile gives blocks of 255, 255 and 90, and the zero byte after them ends the extension.
    for (qsizetype at = 0; at < profile.size(); at += 255) {
        const QByteArray block = profile.mid(at, 255);
        extension += char(block.size()) + block;
    }
    extension += '\0';
    return gif.insert(afterColours, extension);
}

} // namespace ColourFixtures
