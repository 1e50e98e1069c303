#include "imaging/FileSave.h"

#include "imaging/FileGuard.h"
#include "imaging/PictureError.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

PictureError cannotWrite(const QString& reason)
{
    return PictureError(QStringLiteral("The file cannot be written: %1.").arg(reason));
}

std::filesystem::path pathOf(const QString& fileName)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(fileName.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
#endif
}

// Every byte, asking again where the system writes only part: the refusal then
// carries the system's reason (a full disk, ...), which a short write does not.
bool writeWhole(QFileDevice& file, const QByteArray& bytes)
{
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 more = file.write(bytes.constData() + written, bytes.size() - written);
        if (more <= 0)
            return false;
        written += more;
    }
    return true;
}

} // namespace

FileSave::FileSave(const QString& fileName, const QByteArray& bytes) : m_fileName(fileName)
{
    const FileGuard::Target target = FileGuard::writeTarget(fileName);
    const QFileInfo info(fileName);
    const QFileInfo folder(info.absolutePath());
#ifdef Q_OS_UNIX
    // The outside tool may export into a folder the player may not add files
    // to, while the sprites in it may be written.
    if (target != FileGuard::Target::Nothing && folder.exists() && !folder.isWritable()) {
        if (target == FileGuard::Target::PlainFile && !info.isWritable())
            throw cannotWrite(QStringLiteral("it is not writable, and its folder takes no new file"));
        m_inPlace = FileGuard::openInPlace(fileName);
        const QStorageInfo storage(folder.absoluteFilePath());
        if (storage.isValid() && storage.bytesAvailable() + m_inPlace->size() < bytes.size())
            throw PictureError(QStringLiteral("There is not enough space left on the disk."));
        m_bytes = bytes;
        return;
    }
#endif
    QFileDevice* file = nullptr;
    if (target == FileGuard::Target::Link) {
        // Beside the link, under a name no other file has: the file is made anew
        // and so never lies behind a link.
        m_link = std::make_unique<QTemporaryFile>(info.absoluteFilePath() + QStringLiteral(".XXXXXX"));
        if (!m_link->open())
            throw cannotWrite(m_link->errorString());
        // As a file the player saves is, not private as a temporary file is.
        m_link->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        file = m_link.get();
    } else {
        m_beside = std::make_unique<QSaveFile>(fileName);
        // Unbuffered, so that each write reports the system's own reason at once.
        if (!m_beside->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw cannotWrite(m_beside->errorString());
        file = m_beside.get();
    }
    if (!writeWhole(*file, bytes)) {
        const QString reason = file->errorString();
        if (m_beside)
            m_beside->cancelWriting();
        throw cannotWrite(reason);
    }
}

// A QSaveFile never committed removes its file beside, and so does a
// QTemporaryFile.
FileSave::~FileSave() = default;

int FileSave::handle() const
{
    return m_beside ? m_beside->handle() : m_link ? m_link->handle() : -1;
}

void FileSave::commit()
{
    if (m_beside) {
        if (!m_beside->commit())
            throw cannotWrite(m_beside->errorString());
        return;
    }
    if (m_link) {
#ifdef Q_OS_UNIX
        // The name is not to stand on a file whose bytes a crash could lose.
        if (::fdatasync(m_link->handle()) != 0)
            throw cannotWrite(QString::fromStdString(std::generic_category().message(errno)));
#endif
        const QString written = m_link->fileName();
        m_link->close();
        std::error_code error;
        // A rename takes the name from the link, whatever it leads to.
        std::filesystem::rename(pathOf(written), pathOf(m_fileName), error);
        if (error)
            throw cannotWrite(QString::fromStdString(error.message()));
        m_link->setAutoRemove(false);
        return;
    }
    if (!m_inPlace->seek(0) || !writeWhole(*m_inPlace, m_bytes) || !m_inPlace->resize(m_bytes.size()))
        throw cannotWrite(m_inPlace->errorString());
#ifdef Q_OS_UNIX
    if (::fdatasync(m_inPlace->handle()) != 0)
        throw cannotWrite(QString::fromStdString(std::generic_category().message(errno)));
#endif
}
