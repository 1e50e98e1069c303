#include "imaging/FileGuard.h"

#include "imaging/PictureError.h"

#include <QFile>
#include <QFileInfo>

#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

PictureError folderInTheWay()
{
    return PictureError(QStringLiteral("This is a folder, not a file."));
}

PictureError notAFile()
{
    return PictureError(QStringLiteral("This is not a file but a device, a pipe or a socket."));
}

#ifdef Q_OS_UNIX
QString systemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// Opens without waiting (a pipe with no one at its other end would hold the
// open itself), then asks what was opened: only a plain file is kept, its
// descriptor in a QFile that closes it.
std::unique_ptr<QFile> openPlain(const QString& fileName, int flags, QIODevice::OpenMode mode,
                                 const QString& cannot)
{
    const int descriptor =
        ::open(QFile::encodeName(fileName).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ELOOP && (flags & O_NOFOLLOW))
            throw PictureError(
                QStringLiteral("%1: it is a link, and its folder takes no new file to put in its place; "
                               "a file is never written through a link.")
                    .arg(cannot));
        throw PictureError(QStringLiteral("%1: %2.").arg(cannot, systemReason(error)));
    }
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw S_ISDIR(status.st_mode) ? folderInTheWay() : notAFile();
    }
    // A plain file never blocks; reads and writes go on as usual.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw PictureError(QStringLiteral("%1: %2.").arg(cannot, file->errorString()));
    }
    return file;
}
#endif

} // namespace

namespace FileGuard {

std::unique_ptr<QFile> openToRead(const QString& fileName)
{
    const QString cannot = QStringLiteral("The file cannot be read");
    // A first look refuses what is plainly no file without opening it: opening
    // a device may do something of its own.
    const QFileInfo info(fileName);
    if (!info.exists())
        throw PictureError(QStringLiteral("The file does not exist."));
    if (info.isDir())
        throw folderInTheWay();
    if (!info.isFile())
        throw notAFile();
#ifdef Q_OS_UNIX
    return openPlain(fileName, O_RDONLY, QIODevice::ReadOnly, cannot);
#else
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("%1: %2.").arg(cannot, file->errorString()));
    return file;
#endif
}

Target writeTarget(const QString& fileName)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(fileName);
    struct stat status
    {
    };
    if (::lstat(path.constData(), &status) != 0)
        return Target::Nothing;
    if (S_ISLNK(status.st_mode)) {
        // Replacing a link to a folder with a file would hide the folder; one
        // to a device, a pipe or a socket names a stream (/dev/stdout is such a
        // link), which a file in its place would break for everyone.
        if (::stat(path.constData(), &status) == 0) {
            if (S_ISDIR(status.st_mode))
                throw PictureError(QStringLiteral("A folder of that name is in the way."));
            if (!S_ISREG(status.st_mode))
                throw PictureError(QStringLiteral("A device, a pipe or a socket of that name is in the way; a "
                                                  "file is written only as a file of its own."));
        }
        return Target::Link;
    }
    if (S_ISDIR(status.st_mode))
        throw PictureError(QStringLiteral("A folder of that name is in the way."));
    if (!S_ISREG(status.st_mode))
        throw PictureError(QStringLiteral("A device, a pipe or a socket of that name is in the way; a file "
                                          "is written only as a file of its own."));
    return Target::PlainFile;
#else
    const QFileInfo target(fileName);
    if (target.isDir())
        throw PictureError(QStringLiteral("A folder of that name is in the way."));
    if (target.isSymbolicLink() || target.isJunction())
        return Target::Link;
    if (target.exists() && !target.isFile())
        throw PictureError(QStringLiteral("A device, a pipe or a socket of that name is in the way; a file "
                                          "is written only as a file of its own."));
    return target.exists() ? Target::PlainFile : Target::Nothing;
#endif
}

std::unique_ptr<QFile> openInPlace(const QString& fileName)
{
    const QString cannot = QStringLiteral("The file cannot be written");
#ifdef Q_OS_UNIX
    return openPlain(fileName, O_WRONLY | O_NOFOLLOW, QIODevice::WriteOnly | QIODevice::Unbuffered, cannot);
#else
    throw PictureError(QStringLiteral("%1: its folder takes no new file.").arg(cannot));
#endif
}

} // namespace FileGuard
