#include "imaging/PictureSaves.h"

#include "imaging/PictureError.h"
#include "imaging/bmp/BmpWriter.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

PictureError cannotWrite(const QString& reason, const QString& fileName)
{
    return PictureError(QStringLiteral("The file cannot be written: %1.").arg(reason)).concerning(fileName);
}

} // namespace

// Each replacement waits for its file to reach the disk first, so that a crash
// never leaves a name on a file whose contents were lost. Those waits overlap
// here, every file on a thread of its own, instead of following one another in
// commit; commit's own wait then finds nothing left to write. A failure is
// reported here: the system tells it to one wait only.
void PictureSaves::syncTogether()
{
#ifdef Q_OS_UNIX
    if (m_files.size() < 2)
        return;
    std::vector<int> results(m_files.size(), 0);
    std::vector<std::thread> waits;
    for (std::size_t i = 1; i < m_files.size(); ++i)
        waits.emplace_back([&, i] { results[i] = ::fdatasync(m_files[i]->handle()) == 0 ? 0 : errno; });
    results[0] = ::fdatasync(m_files[0]->handle()) == 0 ? 0 : errno;
    for (std::thread& wait : waits)
        wait.join();
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (results[i] != 0)
            throw cannotWrite(QString::fromLocal8Bit(std::strerror(results[i])), m_files[i]->fileName());
    }
#endif
}

PictureSaves::PictureSaves() = default;

// A QSaveFile that was never committed removes its temporary file.
PictureSaves::~PictureSaves() = default;

void PictureSaves::write(const QImage& image, const QString& fileName)
{
    if (image.isNull())
        throw PictureError(QStringLiteral("There is no picture to save.")).concerning(fileName);
    const QFileInfo target(fileName);
    if (target.isDir())
        throw PictureError(QStringLiteral("A folder of that name is in the way.")).concerning(fileName);
    // Saving over /dev/full, /dev/null or a named pipe would replace the device
    // with a file and report a success that never reached it.
    if (target.exists() && !target.isFile())
        throw PictureError(
            QStringLiteral("A device, a pipe or a socket of that name is in the way; a painting is saved "
                           "as a file of its own."))
            .concerning(fileName);

    const QByteArray bmp = encodeBmp24(image);
    auto file = std::make_unique<QSaveFile>(fileName);
    // The new picture goes to a file beside the old one and then takes its name,
    // so a failed save leaves the old file whole. Only where the folder forbids
    // new files but the file itself may be written is it written in place.
    file->setDirectWriteFallback(true);
    const QFileInfo folder(target.absolutePath());
    if (target.exists() && folder.exists() && !folder.isWritable()) {
        const QStorageInfo storage(folder.absoluteFilePath());
        if (storage.isValid() && storage.bytesAvailable() + target.size() < bmp.size())
            throw PictureError(QStringLiteral("There is not enough space left on the disk."))
                .concerning(fileName);
    }
    // Unbuffered, so that each write reports the system's own reason at once.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw cannotWrite(file->errorString(), fileName);
    // A write the system cuts short says nothing of why; writing the rest asks
    // again, and the refusal then carries the system's reason (a full disk, ...).
    for (qint64 written = 0; written < bmp.size();) {
        const qint64 more = file->write(bmp.constData() + written, bmp.size() - written);
        if (more <= 0) {
            const QString reason = file->errorString();
            file->cancelWriting();
            throw cannotWrite(reason, fileName);
        }
        written += more;
    }
    m_files.push_back(std::move(file));
}

void PictureSaves::commit()
{
    syncTogether();
    for (std::unique_ptr<QSaveFile>& file : m_files) {
        if (!file->commit())
            throw cannotWrite(file->errorString(), file->fileName());
    }
    m_files.clear();
}
