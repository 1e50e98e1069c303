#include "imaging/PictureFile.h"

#include "imaging/FileGuard.h"
#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"
#include "imaging/PictureLoader.h"
#include "imaging/ZeroedArray.h"

#include <QFile>

namespace {

// The file's bytes, read into memory. A map of the file would save the copy, but
// a file that shrinks under it (another program writing it, a USB stick pulled
// out, a network folder that fails) ends the whole program with a bus error
// instead of refusing the one picture. Its first bytes are read alone first: a
// file that is no picture (a video handed over as a photo) or larger than any
// picture the limits let through is refused before the rest is read.
class FileBytes
{
public:
    // The file as FileGuard opened it, read from its start.
    explicit FileBytes(QFile& file)
    {
        const qint64 size = file.size();
        if (size == 0)
            throw PictureError::emptyFile();
        pictureLoaderOrRefuse(file.peek(PictureLoader::recognitionBytes));
        if (size > PictureLimits::maxFileBytes)
            throw PictureError::fileTooLarge(size, PictureLimits::maxFileBytes);
        // Fresh pages from the kernel, huge ones where it offers them: filling
        // ordinary fresh memory costs a page fault every 4 KiB, a tenth of the
        // time it takes to read a 24-megapixel photo.
        m_data = ZeroedArray<char>(size);
        while (m_size < size) {
            const qint64 more = file.read(m_data.get() + m_size, size - m_size);
            if (more < 0)
                throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
            if (more == 0)
                break;
            m_size += more;
        }
        // Cut short while it was read: what is there may be half a picture.
        if (m_size != size)
            throw PictureError(
                QStringLiteral("The file cannot be read: it changed while it was being read."));
    }

    QByteArrayView bytes() const { return {m_data.get(), m_size}; }

private:
    ZeroedArray<char> m_data;
    qint64 m_size = 0;
};

} // namespace

class PictureFile::Bytes
{
public:
    explicit Bytes(QFile& file) : m_read(std::make_unique<FileBytes>(file)) {}
    explicit Bytes(const QByteArray& bytes) : m_given(bytes) {}
    QByteArrayView view() const { return m_read ? m_read->bytes() : QByteArrayView(m_given); }

private:
    std::unique_ptr<FileBytes> m_read;
    QByteArray m_given;
};

PictureFile PictureFile::read(const QString& fileName)
{
    return read(*FileGuard::openToRead(fileName));
}

PictureFile PictureFile::read(QFile& opened)
{
    PictureFile file;
    file.m_bytes = std::make_shared<const Bytes>(opened);
    return file;
}

PictureFile PictureFile::fromBytes(const QByteArray& bytes)
{
    PictureFile file;
    file.m_bytes = std::make_shared<const Bytes>(bytes);
    return file;
}

QByteArrayView PictureFile::bytes() const
{
    return m_bytes ? m_bytes->view() : QByteArrayView();
}
