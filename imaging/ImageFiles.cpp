#include "imaging/ImageFiles.h"

#include "imaging/PictureLoader.h"
#include "imaging/PictureSaves.h"
#include "imaging/colour/ColourProfile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstdlib>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// The file's bytes, read into memory. A map of the file would save the copy, but
// a file that shrinks under it (another program writing it, a USB stick pulled
// out, a network folder that fails) ends the whole program with a bus error
// instead of refusing the one picture.
class FileBytes
{
public:
    explicit FileBytes(const QString& fileName)
    {
        const QFileInfo info(fileName);
        if (!info.exists())
            throw PictureError(QStringLiteral("The file does not exist."));
        if (info.isDir())
            throw PictureError(QStringLiteral("This is a folder, not a picture."));
        // A named pipe, a socket or a device such as /dev/zero would block the
        // program or never end: only plain files are opened.
        if (!info.isFile())
            throw PictureError(QStringLiteral("This is not a file but a device, a pipe or a socket."));
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
        const qint64 size = file.size();
        if (size == 0)
            throw PictureError::emptyFile();
        allocate(size);
        qint64 read = 0;
        while (read < size) {
            const qint64 more = file.read(m_data.get() + read, size - read);
            if (more < 0)
                throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
            if (more == 0)
                break;
            read += more;
        }
        // Cut short while it was read: what is there may be half a picture.
        if (read != size)
            throw PictureError(
                QStringLiteral("The file cannot be read: it changed while it was being read."));
    }

    QByteArrayView bytes() const { return {m_data.get(), m_size}; }

private:
    // A large photo goes into memory in 2 MiB pages where the system offers
    // them: fresh memory otherwise costs a page fault every 4 KiB as it is
    // filled, which made reading a 24-megapixel photo a tenth slower than the
    // map it replaces.
    void allocate(qint64 size)
    {
        m_size = size;
        void* memory = nullptr;
#ifdef Q_OS_LINUX
        constexpr qint64 hugePage = 2 * 1024 * 1024;
        if (size >= hugePage) {
            const qint64 rounded = (size + hugePage - 1) / hugePage * hugePage;
            memory = std::aligned_alloc(size_t(hugePage), size_t(rounded));
            if (memory)
                madvise(memory, size_t(rounded), MADV_HUGEPAGE);
        }
#endif
        if (!memory)
            memory = std::malloc(size_t(size));
        if (!memory)
            throw PictureError::outOfMemory();
        m_data.reset(static_cast<char*>(memory));
    }

    struct Free
    {
        void operator()(char* memory) const { std::free(memory); }
    };
    std::unique_ptr<char, Free> m_data;
    qint64 m_size = 0;
};

// The picture turned as an EXIF orientation says it must be shown: 2 to 4 mirror
// or turn it half round, 5 to 8 turn it a quarter and so swap its sides.
QImage oriented(const QImage& image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
    case 6:
    case 7:
    case 8:
        break;
    default:
        return image;
    }
    const int width = image.width();
    const int height = image.height();
    QImage turned(height, width, image.format());
    for (int y = 0; y < width; ++y) {
        auto* line = reinterpret_cast<QRgb*>(turned.scanLine(y));
        for (int x = 0; x < height; ++x) {
            // Which stored pixel shows at (x, y).
            const QPoint from = orientation == 5   ? QPoint(y, x)
                                : orientation == 6 ? QPoint(y, height - 1 - x)
                                : orientation == 7 ? QPoint(width - 1 - y, height - 1 - x)
                                                   : QPoint(width - 1 - y, x);
            line[x] = reinterpret_cast<const QRgb*>(image.constScanLine(from.y()))[from.x()];
        }
    }
    return turned;
}

} // namespace

QImage LoadPicture(const QString& fileName, QSize atLeast)
{
    const FileBytes file(fileName);
    return decodePicture(file.bytes(), atLeast);
}

QImage decodePicture(QByteArrayView bytes, QSize atLeast)
{
    if (bytes.isEmpty())
        throw PictureError::emptyFile();
    const PictureLoader* loader = pictureLoaderFor(bytes);
    if (!loader)
        throw PictureError(
            QStringLiteral("The file is not a picture that this program can open (BMP, GIF, JPEG, "
                           "PNG, WebP, TIFF, HEIC or AVIF)."));
    const PictureInput input{bytes};
    // A file cut short, or one declaring a size too large to hold, is told as
    // such before anything is decoded.
    loader->check(input);
    const DecodedPicture picture = loader->decode(input, atLeast);
    // Every picture is shown in sRGB, the right way round, whatever its format.
    return oriented(toSrgb(picture), picture.orientation);
}

QImage decodeKnownFormat(const QByteArray& bytes, const char* format)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void SavePicture(const QImage& image, const QString& fileName)
{
    PictureSaves saves;
    saves.write(image, fileName);
    saves.commit();
}
