#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QSaveFile;

// Pictures saved together as uncompressed 24-bit BMPs, each under exactly its
// name whatever the extension. Each is written to a temporary file beside its
// target first, and the targets are replaced only once every one is written: a
// picture that cannot be written leaves every old file as it was. What remains
// possible is a replacement that fails after an earlier one succeeded (the
// system refusing a rename or the last flush to disk), which leaves the files
// before it new and the rest old; and a file written in place because its
// folder forbids new files (see write) is changed at once.
//
// Every failure throws PictureError with the reason and the file's name.
class PictureSaves
{
public:
    PictureSaves();
    ~PictureSaves(); // what was written and not committed is thrown away

    // Writes the picture to its temporary file. Where the folder forbids new
    // files but the file itself may be written, it is written in place instead.
    void write(const QImage& image, const QString& fileName);

    // Replaces every target with what was written for it, in the order written.
    void commit();

private:
    void syncTogether();

    std::vector<std::unique_ptr<QSaveFile>> m_files;
};
