/*
 * Tells a picture's format from its first bytes alone. It checks each format's signature in a
 * fixed order and ends with the ISO base media 'ftyp' box that HEIF and AVIF share; bytes that
 * match nothing are Unknown. pictureFormatName gives the word a user sees for each format, calling
 * every HEIF picture HEIC. pictureFilePatterns builds the open dialog's name filters from a fixed
 * list of extensions, adding upper-case copies where file names are case-sensitive.
 */
#include "imaging/PictureFormat.h"

#include <QtEndian>

namespace {

// An ISO base media file (HEIF, AVIF) starts with an 'ftyp' box naming its major
// brand and the brands it is compatible with.
PictureFormat isoMediaFormat(QByteArrayView file)
{
    // Sixteen bytes hold the box size, its type, the major brand and the minor version: the least
    // this reads.
    if (file.size() < 16 || file.sliced(4, 4) != QByteArrayView("ftyp"))
        return PictureFormat::Unknown;
    const quint32 boxSize = qFromBigEndian<quint32>(file.data());
    // Brands are read only inside both the box and the file, and a declared size under 16 still
    // reads the major brand. With a size of 24, the brands at offsets 8, 16 and 20 are read, and
    // 12 is skipped.
    const qsizetype end = qMin<qsizetype>(file.size(), boxSize < 16 ? 16 : boxSize);
    bool heif = false;
    for (qsizetype at = 8; at + 4 <= end; at += 4) {
        if (at == 12)
            continue; // the minor version, not a brand
        const QByteArrayView brand = file.sliced(at, 4);
        // AVIF wins over any HEIF brand, listed before or after it, because a HEIF brand only sets
        // a flag.
        if (brand == QByteArrayView("avif") || brand == QByteArrayView("avis"))
            return PictureFormat::Avif;
        for (const char* known : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
            heif = heif || brand == QByteArrayView(known);
    }
    return heif ? PictureFormat::Heif : PictureFormat::Unknown;
}

} // namespace

PictureFormat sniffPictureFormat(QByteArrayView file)
{
    if (file.startsWith("\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (file.startsWith("\x89PNG\r\n\x1A\n"))
        return PictureFormat::Png;
    if (file.startsWith("GIF87a") || file.startsWith("GIF89a"))
        return PictureFormat::Gif;
    // The 18 bytes let the information header's size be read at offset 14.
    if (file.size() >= 18 && file.startsWith("BM")) {
        // Some text starts with "BM" too; a BMP's information header names its size.
        const quint32 headerSize = qFromLittleEndian<quint32>(file.data() + 14);
        for (quint32 known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
            if (headerSize == known)
                return PictureFormat::Bmp;
        return PictureFormat::Unknown;
    }
    if (file.size() >= 12 && file.startsWith("RIFF") && file.sliced(8, 4) == QByteArrayView("WEBP"))
        return PictureFormat::WebP;
    // Classic and big-file TIFF headers, each in little- and big-endian byte order.
    if (file.startsWith(QByteArrayView("II*\0", 4)) || file.startsWith(QByteArrayView("MM\0*", 4)) ||
        file.startsWith(QByteArrayView("II+\0", 4)) || file.startsWith(QByteArrayView("MM\0+", 4)))
        return PictureFormat::Tiff;
    return isoMediaFormat(file);
}

QString pictureFormatName(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Unknown:
        return QStringLiteral("unknown");
    case PictureFormat::Bmp:
        return QStringLiteral("BMP");
    case PictureFormat::Gif:
        return QStringLiteral("GIF");
    case PictureFormat::Jpeg:
        return QStringLiteral("JPEG");
    case PictureFormat::Png:
        return QStringLiteral("PNG");
    case PictureFormat::WebP:
        return QStringLiteral("WebP");
    case PictureFormat::Tiff:
        return QStringLiteral("TIFF");
    case PictureFormat::Heif:
        return QStringLiteral("HEIC");
    case PictureFormat::Avif:
        return QStringLiteral("AVIF");
    }
    return {};
}

QStringList pictureFilePatterns()
{
    const QStringList extensions = {"bmp",  "dib", "gif",  "jpg",  "jpeg", "jpe", "jfif", "png",
                                    "webp", "tif", "tiff", "heic", "heif", "hif", "avif"};
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // Cameras and Windows write HOLIDAY.JPG; here that is another name than holiday.jpg.
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension.toUpper();
#endif
    return patterns;
}
