/*
 * Reads the list of a version 1 FAR archive and fetches single entries from it. read() takes the
 * 16-byte header, seeks to the list it names and turns each entry into a name, offset and size,
 * checking each against the archive's length. contents() then seeks to one entry and reads only
 * its bytes, so a large archive is never loaded whole. Any failure throws ObjectFileError.
 */
#include "game/FarArchive.h"

#include "game/ByteReader.h"
#include "game/ObjectFileError.h"

#include <QBuffer>

#include <algorithm>

namespace {

ObjectFileError damaged(const QString& what)
{
    return ObjectFileError(QStringLiteral("The archive is damaged: %1.").arg(what));
}

} // namespace

FarArchive FarArchive::read(const QByteArray& bytes)
{
    // Wraps the bytes in a device so one reader serves both whole archives in memory and archives
    // on disk.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

QByteArray FarArchive::contents(QIODevice& archive, const Entry& entry, qsizetype largest)
{
    // Checked before reading, so an oversized entry takes no memory.
    if (entry.size > largest)
        throw ObjectFileError(QStringLiteral("\"%1\" in the archive is far larger than any object of The Sims.")
                                  .arg(entry.name));
    QByteArray bytes;
    // A failed seek leaves bytes empty. A failed seek and a short read both fail the size check
    // below.
    if (archive.seek(entry.offset))
        bytes = archive.read(entry.size);
    if (bytes.size() != entry.size)
        throw ObjectFileError(QStringLiteral("\"%1\" could not be read from the archive.").arg(entry.name));
    return bytes;
}

FarArchive FarArchive::read(QIODevice& archive)
{
    const qint64 archiveSize = archive.size();
    archive.seek(0);
    const QByteArray header = archive.read(16);
    if (!looksLikeOne(header))
        throw ObjectFileError(QStringLiteral("This is not an archive of The Sims (FAR)."));
    // Starts after the 8-byte signature: version, then the list's offset.
    ByteReader reader(header, 8);
    const auto version = reader.u32();
    const auto listAt = reader.u32();
    // Only the later number is checked: if the list offset was read, so was the version.
    if (!listAt)
        throw damaged(QStringLiteral("it ends inside its header"));
    if (*version != 1)
        throw ObjectFileError(QStringLiteral("The archive is of version %1; this program opens the game's own, "
                                             "of version 1.")
                                  .arg(*version));
    // A list of names: no archive of the game comes near this.
    constexpr qint64 largestList = 16 * 1024 * 1024;
    if (*listAt > archiveSize || !archive.seek(*listAt))
        throw damaged(QStringLiteral("its list of files lies past its end"));
    // At most 16 MiB of the list is read, and never past the archive's end.
    const QByteArray bytes = archive.read(std::min(largestList, archiveSize - qint64(*listAt)));
    ByteReader list(bytes);
    const auto count = list.u32();
    // Each entry takes at least its four numbers.
    if (!count || *count > quint32(list.left() / 16))
        throw damaged(QStringLiteral("its list names more files than it can hold"));
    FarArchive listed;
    for (quint32 index = 0; index < *count; ++index) {
        const auto size = list.u32();
        const auto storedSize = list.u32();
        const auto offset = list.u32();
        const auto nameLength = list.u32();
        // A zero length, or one longer than the rest of the list, means the entry is cut short.
        // The four numbers above were read if the length was.
        if (!nameLength || *nameLength > quint32(list.left()))
            throw damaged(QStringLiteral("entry %1 of its list is cut short").arg(index + 1));
        // Each byte becomes one character. An embedded NUL is shown as U+FFFD so the name cannot
        // end early in messages.
        const QString name = QString::fromLatin1(bytes.mid(list.position(), *nameLength)).replace(QChar(0), QChar(0xFFFD));
        list.skip(*nameLength);
        if (*size != *storedSize)
            throw ObjectFileError(QStringLiteral("The archive holds \"%1\" compressed, as only The Sims Online's "
                                                 "archives do.")
                                      .arg(name));
        // Compared as size against the room left after the offset, not offset plus size. For a
        // 1000-byte archive, offset 900 and size 200 are refused because 200 > 100.
        if (qint64(*offset) > archiveSize || qint64(*size) > archiveSize - qint64(*offset))
            throw damaged(QStringLiteral("\"%1\" lies past its end").arg(name));
        listed.m_entries.push_back({name, qsizetype(*offset), qsizetype(*size)});
    }
    return listed;
}

std::vector<FarArchive::Entry> FarArchive::objects() const
{
    std::vector<Entry> found;
    for (const Entry& entry : m_entries) {
        // Matched without regard to case, so "Chair.IFF" counts.
        if (entry.name.endsWith(QStringLiteral(".iff"), Qt::CaseInsensitive))
            found.push_back(entry);
    }
    return found;
}
