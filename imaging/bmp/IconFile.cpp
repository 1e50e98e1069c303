#include "imaging/bmp/IconFile.h"

#include "imaging/PictureFiles.h"
#include "imaging/bmp/PlainBmpReader.h"

#include <QtEndian>

namespace {

constexpr int directoryBytes = 6;
constexpr int entryBytes = 16;
constexpr int fileHeaderBytes = 14;

// An icon entry holds a BMP without its file header, twice as high as the icon:
// the colours, then a one-bit mask in which a set bit is transparent. With a file
// header put in front and the height halved, the colours are a plain BMP.
QImage readDibEntry(const QByteArray& dib)
{
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    const qint32 width = qFromLittleEndian<qint32>(dib.constData() + 4);
    const qint32 doubledHeight = qFromLittleEndian<qint32>(dib.constData() + 8);
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(dib.constData() + 14);
    quint32 coloursUsed = qFromLittleEndian<quint32>(dib.constData() + 32);
    if (headerSize != 40 || width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight > 512 ||
        doubledHeight % 2 != 0)
        return {};
    const int height = doubledHeight / 2;
    if (coloursUsed == 0 && bitsPerPixel <= 8)
        coloursUsed = 1u << bitsPerPixel;
    const qsizetype paletteBytes = qsizetype(coloursUsed) * 4;
    const qsizetype colourRowBytes = (qsizetype(width) * bitsPerPixel + 31) / 32 * 4;
    const qsizetype maskRowBytes = (qsizetype(width) + 31) / 32 * 4;
    const qsizetype colourStart = headerSize + paletteBytes;
    const qsizetype maskStart = colourStart + colourRowBytes * height;
    if (dib.size() < maskStart + maskRowBytes * height)
        return {};

    QByteArray bmp(fileHeaderBytes, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(fileHeaderBytes + maskStart), bmp.data() + 2);
    qToLittleEndian<quint32>(quint32(fileHeaderBytes + colourStart), bmp.data() + 10);
    bmp.append(dib.left(maskStart));
    qToLittleEndian<qint32>(height, bmp.data() + fileHeaderBytes + 8);
    qToLittleEndian<quint32>(0, bmp.data() + fileHeaderBytes + 20); // image size: worked out from the rest
    QImage image = readPlainBmp(bmp).convertToFormat(QImage::Format_ARGB32);
    if (image.size() != QSize(width, height))
        return {};

    for (int y = 0; y < height; ++y) {
        const uchar* mask = reinterpret_cast<const uchar*>(dib.constData()) + maskStart +
                            (height - 1 - y) * maskRowBytes; // rows bottom-up
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (mask[x / 8] & (0x80 >> (x % 8)))
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

} // namespace

QList<QImage> readIconImages(const QByteArray& ico)
{
    QList<QImage> images;
    if (ico.size() < directoryBytes || qFromLittleEndian<quint16>(ico.constData()) != 0 ||
        qFromLittleEndian<quint16>(ico.constData() + 2) != 1)
        return images;
    const int count = qFromLittleEndian<quint16>(ico.constData() + 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = directoryBytes + qsizetype(i) * entryBytes;
        if (entry + entryBytes > ico.size())
            break;
        const quint32 bytes = qFromLittleEndian<quint32>(ico.constData() + entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(ico.constData() + entry + 12);
        if (offset > quint32(ico.size()) || bytes > quint32(ico.size()) - offset)
            continue;
        const QByteArray data = ico.mid(offset, bytes);
        // Newer icons may hold a PNG instead; Qt reads PNG without a plugin too.
        const QImage image = data.startsWith("\x89PNG") ? decodeKnownFormat(data, "png") : readDibEntry(data);
        if (!image.isNull())
            images << image.convertToFormat(QImage::Format_ARGB32);
    }
    return images;
}
