#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

// A FAR archive (version 1) of the game: several files, usually objects, one
// after the other, with a list of names at the end. Only read: a painted
// object is saved as a loose file, which the game takes in place of the same
// object in an archive.
class FarArchive
{
public:
    struct Entry
    {
        QString name; // as stored: may hold a folder
        qsizetype offset;
        qsizetype size;
    };

    static bool looksLikeOne(const QByteArray& bytes) { return bytes.startsWith("FAR!byAZ"); }
    // The list of an archive, read from where it lies: archives of the game
    // run to hundreds of megabytes, of which one object is wanted. Throws
    // ObjectFileError when the list or an entry lies outside the archive.
    static FarArchive read(QIODevice& archive);
    static FarArchive read(const QByteArray& bytes);
    // An entry's bytes, no larger than largest; throws ObjectFileError when
    // larger or unreadable.
    static QByteArray contents(QIODevice& archive, const Entry& entry, qsizetype largest);

    const std::vector<Entry>& entries() const { return m_entries; }
    // The entries whose names end in ".iff".
    std::vector<Entry> objects() const;

private:
    std::vector<Entry> m_entries;
};
