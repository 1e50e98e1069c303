#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;
class QSaveFile;
class QTemporaryFile;

// One file saved under exactly its name, whole or not at all, its target first
// checked by FileGuard::writeTarget. The new bytes go to a file beside the
// target that takes the target's name at commit. Where a link has that name,
// the link itself gives way to the new file: the file it leads to, wherever it
// lies, is left as it was (saving "tile-2" never writes "tile-1" through a link
// of that name, and saving as root never writes a system file). Where the
// folder takes no new file but the file itself may be written (on Unix), the
// file is opened and checked now and written over at commit, the one way a
// failure in commit can leave it half written.
//
// Failures throw PictureError with the reason, naming no file.
class FileSave
{
public:
    FileSave(const QString& fileName, const QByteArray& bytes);
    ~FileSave(); // a save never committed leaves the target as it was, and nothing beside it
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    const QString& fileName() const { return m_fileName; }
    // Whether the target is written over where it stands at commit.
    bool inPlace() const { return m_inPlace != nullptr; }
    // The written file's descriptor, to wait for it to reach the disk; -1 for a
    // file written in place, which commit writes and waits for itself.
    int handle() const;

    void commit();

private:
    QString m_fileName;
    std::unique_ptr<QSaveFile> m_beside;    // replaces a plain file, or makes a new one
    std::unique_ptr<QTemporaryFile> m_link; // takes a link's name
    std::unique_ptr<QFile> m_inPlace;       // written over at commit
    QByteArray m_bytes;                     // what the file in place gets then
};
