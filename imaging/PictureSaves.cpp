#include "imaging/PictureSaves.h"

#include "imaging/FileSave.h"
#include "imaging/PictureError.h"
#include "imaging/bmp/BmpWriter.h"

#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

PictureSaves::PictureSaves(ThreadStart start) : m_startThread(std::move(start)) {}

// A FileSave never committed removes what it wrote beside its target.
PictureSaves::~PictureSaves() = default;

// Each replacement waits for its file to reach the disk first, so that a crash
// never leaves a name on a file whose contents were lost. Those waits overlap
// here, every file on a thread of its own, instead of following one another in
// commit; commit's own wait then finds nothing left to write. Where no thread
// is to be had, the wait is made here instead: a save never fails for want of
// one. A failure is reported here: the system tells it to one wait only.
void PictureSaves::syncTogether()
{
#ifdef Q_OS_UNIX
    std::vector<FileSave*> files;
    for (const std::unique_ptr<FileSave>& file : m_files)
        if (file->handle() >= 0)
            files.push_back(file.get());
    if (files.size() < 2)
        return;
    std::vector<int> results(files.size(), 0);
    const auto sync = [&files, &results](std::size_t i) {
        results[i] = ::fdatasync(files[i]->handle()) == 0 ? 0 : errno;
    };
    {
        // Joined when they go, however this ends.
        std::vector<std::jthread> waits;
        waits.reserve(files.size() - 1);
        for (std::size_t i = 1; i < files.size(); ++i) {
            try {
                waits.push_back(m_startThread([&sync, i] { sync(i); }));
            } catch (const std::system_error&) {
                sync(i);
            }
        }
        sync(0);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (results[i] != 0)
            throw PictureError(QStringLiteral("The file cannot be written: %1.")
                                   .arg(QString::fromStdString(std::generic_category().message(results[i]))))
                .concerning(files[i]->fileName());
#endif
}

void PictureSaves::write(const QImage& image, const QString& fileName)
{
    if (image.isNull())
        throw PictureError(QStringLiteral("There is no picture to save.")).concerning(fileName);
    try {
        m_files.push_back(std::make_unique<FileSave>(fileName, encodeBmp24(image)));
    } catch (const PictureError& error) {
        throw error.concerning(fileName);
    }
}

void PictureSaves::commit()
{
    syncTogether();
    for (const bool inPlace : {false, true})
        for (const std::unique_ptr<FileSave>& file : m_files) {
            if (file->inPlace() != inPlace)
                continue;
            try {
                file->commit();
            } catch (const PictureError& error) {
                throw error.concerning(file->fileName());
            }
        }
    m_files.clear();
}
