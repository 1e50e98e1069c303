#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class FileSave;

// Pictures saved together as uncompressed 24-bit BMPs, each under exactly its
// name whatever the extension, as FileSave saves a file: a link of that name is
// replaced, never written through, and a device, a pipe or a folder in the way
// is refused. Every target is checked and every picture written before any
// file is replaced: a picture that cannot be written leaves every old file as
// it was. A file in a folder that takes no new file is opened and checked in
// write but written over in commit, after every other file has taken its name.
// What remains possible is a replacement that fails after an earlier one
// succeeded (the system refusing a rename, a disk that fills up under a file
// written in place), which leaves the files before it new and the rest old.
//
// Every failure throws PictureError with the reason and the file's name.
class PictureSaves
{
public:
    // Starts a thread running the work, or throws std::system_error as
    // std::jthread does where the system gives no more (its process limit
    // reached). The saves then wait on the calling thread.
    using ThreadStart = std::function<std::jthread(std::function<void()> work)>;
    static std::jthread startThread(std::function<void()> work) { return std::jthread(std::move(work)); }

    explicit PictureSaves(ThreadStart start = startThread);
    ~PictureSaves(); // what was written and not committed is thrown away

    void write(const QImage& image, const QString& fileName);

    // Replaces every target with what was written for it, in the order written,
    // those written in place last.
    void commit();

private:
    void syncTogether();

    ThreadStart m_startThread;
    std::vector<std::unique_ptr<FileSave>> m_files;
};
