#include "tests/support/ColourFixtures.h"

#include <QBuffer>
#include <QtEndian>

#include <lcms2.h>

#include <algorithm>

namespace ColourFixtures {

namespace {

QByteArray saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

QByteArray rgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve)
{
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const QByteArray bytes = saved(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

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
    const cmsFloat64Number srgbCurve[] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    const cmsCIExyYTRIPLE swapped = {{0.30, 0.60, 1.0}, {0.64, 0.33, 1.0}, {0.15, 0.06, 1.0}};
    return rgbProfile({0.3127, 0.3290, 1.0}, swapped, cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

QByteArray proPhotoProfile()
{
    const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
    return rgbProfile(*cmsD50_xyY(), primaries, cmsBuildGamma(nullptr, 1.8));
}

QByteArray greyProfile(double gamma)
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    const QByteArray bytes = saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

QByteArray cmykProfile()
{
    // Each corner of the CMYK cube, as the colour 80%-strong inks print, in Lab.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsUInt16Number table[16 * 3];
    for (int node = 0; node < 16; ++node) {
        // The first input channel varies slowest in LittleCMS's tables.
        const double c = (node >> 3) & 1, m = (node >> 2) & 1, y = (node >> 1) & 1, k = node & 1;
        const double paper = 1.0 - 0.8 * k;
        const double rgb[3] = {(1.0 - 0.8 * c) * paper, (1.0 - 0.8 * m) * paper, (1.0 - 0.8 * y) * paper};
        cmsCIELab colour;
        cmsDoTransform(toLab, rgb, &colour, 1);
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
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table));
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    return saved(profile);
}

QByteArray pngWithChunks(const QImage& image, const QList<QPair<QByteArray, QByteArray>>& chunks)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    constexpr qsizetype afterHeader = 8 + 8 + 13 + 4; // signature, then IHDR with its length, type and CRC
    QByteArray inserted;
    for (const auto& [type, contents] : chunks) {
        appendBigEndian(inserted, quint32(contents.size()));
        inserted.append(type + contents);
        appendBigEndian(inserted, crc32(type + contents));
    }
    return png.insert(afterHeader, inserted);
}

QByteArray iccpChunk(const QByteArray& profile)
{
    // qCompress puts the length in front of a plain zlib stream; PNG wants the stream alone.
    return QByteArray("profile") + '\0' + '\0' + qCompress(profile).sliced(4);
}

QByteArray bmpV5(const QImage& image, const QByteArray& csType, const QByteArray& profileData,
                 qint64 profileOffset)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int rowBytes = (rgb.width() * 3 + 3) / 4 * 4;
    QByteArray pixels;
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
    const quint32 trueProfileOffset = headerSize + quint32(pixels.size());

    QByteArray header;
    appendLittleEndian(header, headerSize);
    appendLittleEndian(header, quint32(rgb.width()));
    appendLittleEndian(header, quint32(rgb.height()));
    header.append("\x01\x00\x18\x00", 4); // one plane, 24 bits
    appendLittleEndian(header, 0);        // uncompressed
    appendLittleEndian(header, quint32(pixels.size()));
    appendLittleEndian(header, 2835);
    appendLittleEndian(header, 2835);
    appendLittleEndian(header, 0);
    appendLittleEndian(header, 0);
    header.append(QByteArray(16, '\0')); // no bit masks
    // The colour space type is a four-character code stored as a little-endian number.
    QByteArray code = csType;
    std::reverse(code.begin(), code.end());
    header.append(code);
    header.append(QByteArray(36 + 12, '\0')); // end points and gammas, unused
    appendLittleEndian(header, 4);            // intent: perceptual
    appendLittleEndian(header, quint32(profileOffset >= 0 ? profileOffset : trueProfileOffset));
    appendLittleEndian(header, quint32(profileData.size()));
    appendLittleEndian(header, 0);

    QByteArray file("BM");
    appendLittleEndian(file, pixelOffset + quint32(pixels.size() + profileData.size()));
    appendLittleEndian(file, 0);
    appendLittleEndian(file, pixelOffset);
    return file + header + pixels + profileData;
}

} // namespace ColourFixtures
