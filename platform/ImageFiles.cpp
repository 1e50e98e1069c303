#include "ImageFiles.h"

#include "BmpWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace {

QString tooLargeReason(QSize size)
{
    return QStringLiteral("The picture declares %1 by %2 pixels, far more than this program can open.")
        .arg(size.width())
        .arg(size.height());
}

// libjpeg fills a JPEG that stops short with grey and calls it a warning, so a
// cut-off download would open as half a photo. Every complete JPEG ends its image
// with an end-of-image marker after the start of its first scan; inside the
// compressed data 0xFF is always followed by 0x00 or a restart code, so the marker
// cannot appear there by chance.
bool jpegLooksTruncated(const uchar* data, qint64 size)
{
    qint64 pos = 2; // past the start-of-image marker
    qint64 scanStart = -1;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return false; // not a layout we understand: leave the verdict to the decoder
        const uchar marker = data[pos + 1];
        if (marker == 0xFF) {
            ++pos; // fill byte
            continue;
        }
        if (marker == 0xDA) {
            scanStart = pos;
            break;
        }
        const qint64 length = (qint64(data[pos + 2]) << 8) | data[pos + 3];
        if (length < 2)
            return false;
        pos += 2 + length;
    }
    if (scanStart < 0)
        return true; // headers end before any image data
    for (qint64 i = size - 2; i > scanStart; --i) {
        if (data[i] == 0xFF && data[i + 1] == 0xD9)
            return false;
    }
    return true;
}

// Qt draws what it has of a BMP that stops short and calls it a success; a
// complete file holds every row its header declares. Uncompressed rows have a
// fixed size; a run-length stream has to reach its end-of-bitmap code or its last
// row. Headers Qt itself refuses are left to it.
bool bmpLooksTruncated(const uchar* data, qint64 size)
{
    if (size < 26)
        return true;
    const qint64 offset = qFromLittleEndian<quint32>(data + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(data + 18);
        height = qFromLittleEndian<quint16>(data + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(data + 24);
    } else if (headerSize >= 40 && size >= 34) {
        width = qFromLittleEndian<qint32>(data + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(data + 22)));
        bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
        compression = qFromLittleEndian<quint32>(data + 30);
    } else {
        return false;
    }
    if (width <= 0 || height <= 0 || offset <= 0 || offset > size)
        return offset > size;

    constexpr quint32 rgb = 0, rle8 = 1, rle4 = 2, bitFields = 3, alphaBitFields = 6;
    if (compression == rgb || compression == bitFields || compression == alphaBitFields) {
        const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        return size - offset < rowBytes * height;
    }
    if (compression != rle8 && compression != rle4)
        return false;

    qint64 pos = offset;
    qint64 rowsDone = 0;
    while (pos + 2 <= size) {
        const uchar count = data[pos];
        const uchar code = data[pos + 1];
        pos += 2;
        if (count > 0)
            continue; // an encoded run
        if (code == 0) {
            ++rowsDone; // end of line
        } else if (code == 1) {
            return false; // end of bitmap
        } else if (code == 2) {
            if (pos + 2 > size)
                return true;
            rowsDone += data[pos + 1];
            pos += 2;
        } else {
            const qint64 bytes = compression == rle8 ? code : (code + 1) / 2;
            pos += (bytes + 1) & ~qint64(1); // absolute runs are padded to whole words
        }
    }
    // A writer may leave out the last end-of-line before the file ends.
    return pos > size || rowsDone < height - 1;
}

// The reduced size to ask the decoder for: the smallest of 1/2, 1/4 and 1/8 that
// still covers the shown size whichever way the photo turns, so that the stretch
// that follows only ever shrinks.
QSize reducedDecodeSize(QSize declared, QSize shownAtMost)
{
    const int needed = std::max(shownAtMost.width(), shownAtMost.height());
    int denominator = 8;
    while (denominator > 1 &&
           (declared.width() / denominator < needed || declared.height() / denominator < needed))
        denominator /= 2;
    return QSize(declared.width() / denominator, declared.height() / denominator);
}

} // namespace

QImage LoadPicture(const QString& fileName, QSize shownAtMost)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw PictureError(QStringLiteral("The file does not exist."));
    if (info.isDir())
        throw PictureError(QStringLiteral("This is a folder, not a picture."));

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
    if (file.size() == 0)
        throw PictureError(QStringLiteral("The file is empty."));

    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // A second line of defence behind the size checks below, in whole MiB.
    reader.setAllocationLimit(int(ImageLimits::maxDecodedPixels * 4 / (1024 * 1024)) + 1);

    const QByteArray format = reader.format();
    if (format.isEmpty())
        throw PictureError(
            QStringLiteral("The file is not a picture that this program can open (BMP, GIF, JPEG or PNG)."));

    // A BMP stored top-down declares a negative height.
    const QSize stored = reader.size();
    const QSize declared(stored.width(), qAbs(stored.height()));
    if (declared.isEmpty())
        throw PictureError(QStringLiteral(
            "The picture cannot be read: its header is damaged or of a kind this program does not know."));
    if (qint64(declared.width()) * declared.height() > ImageLimits::maxDeclaredPixels)
        throw PictureError(tooLargeReason(declared));

    if (format == "jpeg" || format == "bmp") {
        const uchar* data = file.map(0, file.size());
        const bool truncated = data && (format == "jpeg" ? jpegLooksTruncated(data, file.size())
                                                         : bmpLooksTruncated(data, file.size()));
        if (data)
            file.unmap(const_cast<uchar*>(data));
        if (truncated)
            throw PictureError(
                QStringLiteral("The picture is incomplete: the file ends before the image does."));
    }

    QSize decoded = declared;
    if (shownAtMost.isValid() && !shownAtMost.isEmpty() &&
        reader.supportsOption(QImageIOHandler::ScaledSize)) {
        decoded = reducedDecodeSize(declared, shownAtMost);
        if (decoded != declared)
            reader.setScaledSize(decoded);
    }
    if (qint64(decoded.width()) * decoded.height() > ImageLimits::maxDecodedPixels)
        throw PictureError(tooLargeReason(declared));

    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw PictureError(
            QStringLiteral("The picture is damaged or incomplete (%1).").arg(reader.errorString()));
    return image;
}

void SavePicture(const QImage& image, const QString& fileName)
{
    if (image.isNull())
        throw PictureError(QStringLiteral("There is no picture to save."));
    if (QFileInfo(fileName).isDir())
        throw PictureError(QStringLiteral("A folder of that name is in the way."));

    const QByteArray bmp = encodeBmp24(image);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw PictureError(QStringLiteral("The file cannot be written: %1.").arg(file.errorString()));
    if (file.write(bmp) != bmp.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw PictureError(QStringLiteral("The file cannot be written: %1.").arg(reason));
    }
    if (!file.commit())
        throw PictureError(QStringLiteral("The file cannot be written: %1.").arg(file.errorString()));
}
