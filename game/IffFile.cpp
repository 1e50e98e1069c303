/*
 * Parses an object file into its 64-byte header, its chunks in order, and any trailing zero bytes,
 * and writes them back. Chunk headers are big-endian. A resource map's body is little-endian and
 * is rebuilt by resourceMap on every write. write() lays out the kept chunks once with zero
 * offsets to learn where each starts, then builds each map again with those offsets. This works
 * because the offsets do not change a map's length. readMap recovers what the old map said of its
 * version, its size convention and its type order, so the rebuilt map keeps them.
 */
#include "game/IffFile.h"

#include "game/ByteReader.h"
#include "game/ByteWriter.h"
#include "game/ObjectFileError.h"

#include <algorithm>

namespace {

// The header's text up to its NUL; the rest of the 60 bytes is the maker's
// name, which is not checked.
const QByteArray signature = QByteArrayLiteral("IFF FILE 2.5:TYPE FOLLOWED BY SIZE");
// Header bytes 60..63 hold the resource map's offset, big-endian, rewritten by write().
constexpr qsizetype mapOffsetAt = 60;

// A map stores each type with its letters reversed: "SPR2" as "2RPS".
QByteArray reversed(QByteArray type)
{
    std::reverse(type.begin(), type.end());
    return type;
}

// The label without whatever follows its NUL; the whole 64 bytes if there is none.
QByteArray labelText(const IffChunk& chunk)
{
    const qsizetype end = chunk.label.indexOf('\0');
    return end < 0 ? chunk.label : chunk.label.left(end);
}

// Only what a rebuilt map copies from the old one.
struct MapLayout
{
    quint32 version = 0;
    // Whether the stored size counts the chunk's header, holds 0, or the data alone.
    enum class SizeKind { Zero, Data, Chunk } sizeKind = SizeKind::Data;
    std::vector<QByteArray> types; // in the order the map listed them
};

// What the old map says of itself, as far as it can be read: a map damaged
// past that is written anew from the chunks alone.
MapLayout readMap(const IffChunk& map)
{
    MapLayout layout;
    ByteReader reader(map.data);
    // The map's first number, which resourceMap writes as 0.
    reader.skip(4);
    layout.version = reader.u32().value_or(0);
    // The "pmsr" tag.
    reader.skip(4);
    const quint32 size = reader.u32().value_or(0);
    // With 200 bytes of data, a stored 276 means Chunk and 0 means Zero. Any other value, 200
    // included, is taken as Data.
    if (size == 0)
        layout.sizeKind = MapLayout::SizeKind::Zero;
    else if (size == quint32(map.data.size()) + IffChunk::headerSize)
        layout.sizeKind = MapLayout::SizeKind::Chunk;
    const auto typeCount = reader.u32();
    // Each type takes at least its reversed name and its count, 8 bytes. With no readable count,
    // no types are kept.
    if (!typeCount || *typeCount > quint32(reader.left() / 8))
        return layout;
    for (quint32 type = 0; type < *typeCount; ++type) {
        if (reader.left() < 8)
            return {layout.version, layout.sizeKind, {}};
        layout.types.push_back(reversed(map.data.mid(reader.position(), 4)));
        reader.skip(4);
        // Cannot fail: 8 bytes were checked just above.
        const quint32 count = *reader.u32();
        for (quint32 entry = 0; entry < count; ++entry) {
            // offset, ID, flags, then the label up to its NUL, then a pad byte
            // keeping the next entry at an even place.
            if (!reader.skip(8))
                return {layout.version, layout.sizeKind, {}};
            const qsizetype end = map.data.indexOf('\0', reader.position());
            if (end < 0)
                return {layout.version, layout.sizeKind, {}};
            // The label's length with its NUL. For "ab" it is 3, so one pad byte follows; for
            // "abc" it is 4, with none.
            const qsizetype length = end - reader.position() + 1;
            // A pad byte missing at the very end of the map is not treated as damage.
            if (!reader.skip(length + (length % 2)))
                reader.skip(length);
        }
    }
    return layout;
}

} // namespace

IffFile IffFile::read(const QByteArray& bytes)
{
    // Bytes 0..33 must be the signature and byte 34 a NUL. Since at least 64 bytes are present,
    // that index is in range.
    if (bytes.size() < headerSize || !bytes.startsWith(signature) || bytes.at(signature.size()) != '\0')
        throw ObjectFileError(QStringLiteral(
            "This is not an object file of The Sims: it does not begin as one (\"IFF FILE 2.5\")."));
    if (bytes.size() > largestFile)
        throw ObjectFileError(QStringLiteral("The file is far larger than any object of The Sims."));

    IffFile file;
    file.m_header = bytes.left(headerSize);
    ByteReader reader(bytes, headerSize);
    // Chunks follow one another with nothing between them until the bytes run out.
    while (reader.left() > 0) {
        const qsizetype start = reader.position();
        if (reader.left() < IffChunk::headerSize) {
            const QByteArray rest = bytes.mid(start);
            // Fewer bytes than a chunk header are accepted only if every one is zero. They are
            // kept as the tail and written back unchanged.
            if (rest.count('\0') == rest.size()) {
                file.m_tail = rest;
                break;
            }
            throw ObjectFileError(QStringLiteral("The object file is damaged: it is cut short %1 bytes "
                                                 "after its last whole chunk.")
                                      .arg(reader.left()));
        }
        if (qsizetype(file.m_chunks.size()) == mostChunks)
            throw ObjectFileError(QStringLiteral("The file holds more than %1 chunks, more than any object of The "
                                                 "Sims.")
                                      .arg(mostChunks));
        IffChunk chunk;
        chunk.type = bytes.mid(start, 4);
        reader.skip(4);
        // These reads cannot fail: at least 76 bytes remain.
        const quint32 size = *reader.u32BigEndian();
        chunk.id = *reader.u16BigEndian();
        chunk.flags = *reader.u16BigEndian();
        chunk.label = bytes.mid(reader.position(), IffChunk::labelSize);
        reader.skip(IffChunk::labelSize);
        // Checked after the label is read, so any later damage message can name the chunk with it.
        for (const char letter : chunk.type) {
            if (letter < 0x20 || letter > 0x7E)
                throw ObjectFileError(
                    QStringLiteral("The object file is damaged: the chunk at byte %1 has no type.").arg(start));
        }
        // The stored size counts the 76-byte header, so 76 means empty data and anything less is
        // impossible.
        if (size < quint32(IffChunk::headerSize))
            throw ObjectFileError::damaged(chunk.describe(),
                                           QStringLiteral("says it is %1 bytes long, less than its header").arg(size));
        const qsizetype dataSize = qsizetype(size) - IffChunk::headerSize;
        if (dataSize > reader.left())
            throw ObjectFileError::damaged(chunk.describe(), QStringLiteral("is %1 bytes long, but the file ends "
                                                                            "%2 bytes after it begins")
                                                                 .arg(size)
                                                                 .arg(bytes.size() - start));
        chunk.data = bytes.mid(reader.position(), dataSize);
        reader.skip(dataSize);
        file.m_chunks.push_back(std::move(chunk));
    }
    return file;
}

const IffChunk* IffFile::find(const char* type, quint16 id) const
{
    for (const IffChunk& chunk : m_chunks) {
        if (chunk.is(type) && chunk.id == id)
            return &chunk;
    }
    return nullptr;
}

IffChunk* IffFile::find(const char* type, quint16 id)
{
    // Shares the const search: the chunk found belongs to this non-const file.
    return const_cast<IffChunk*>(std::as_const(*this).find(type, id));
}

quint16 IffFile::unusedId(const char* type) const
{
    // Above every ID in use, as tools number new chunks; below, the first gap.
    int highest = -1;
    for (const IffChunk& chunk : m_chunks) {
        if (chunk.is(type))
            highest = std::max(highest, int(chunk.id));
    }
    // With IDs 128 and 129 in use the answer is 130. Only when 0xFFFF is taken is every ID from 0
    // tried, and it throws when all 65536 are taken.
    if (highest < 0xFFFF)
        return quint16(highest + 1);
    for (int id = 0; id <= 0xFFFF; ++id) {
        if (!find(type, quint16(id)))
            return quint16(id);
    }
    throw ObjectFileError(QStringLiteral("The object file has no chunk ID left for another %1.")
                              .arg(QString::fromLatin1(type)));
}

bool IffFile::hasResourceMap() const
{
    return std::any_of(m_chunks.begin(), m_chunks.end(), [](const IffChunk& chunk) {
        // Only a map of version 0 counts, as write() drops any other.
        return chunk.is("rsmp") && readMap(chunk).version == 0;
    });
}

QByteArray IffFile::resourceMap(const IffChunk& old, const std::vector<quint32>& offsets) const
{
    const MapLayout layout = readMap(old);
    // The kinds the old map listed, in its order. A map that could not be read
    // that far lists every kind but itself; one that could gains only what
    // painting may add: a palette of its own for a painted sprite.
    std::vector<QByteArray> types = layout.types;
    const auto listed = [&types](const QByteArray& type) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    for (const IffChunk& chunk : m_chunks) {
        // A readable old map gains only PALT types it lacked. An unreadable one lists every type
        // present except rsmp, in first-seen order.
        const bool wanted = layout.types.empty() ? !chunk.is("rsmp") : chunk.is("PALT");
        if (wanted && !listed(chunk.type))
            types.push_back(chunk.type);
    }

    QByteArray data;
    ByteWriter out(data);
    // The first number, then version 0.
    out.u32(0);
    out.u32(0);
    out.bytes(QByteArrayLiteral("pmsr"));
    // Its size field is patched at byte 12 once the map's length is known.
    out.u32(0); // the size, once known
    out.u32(quint32(types.size()));
    for (const QByteArray& type : types) {
        out.bytes(reversed(type));
        quint32 count = 0;
        for (const IffChunk& chunk : m_chunks)
            count += chunk.type == type;
        out.u32(count);
        for (size_t index = 0; index < m_chunks.size(); ++index) {
            const IffChunk& chunk = m_chunks[index];
            if (chunk.type != type)
                continue;
            // Empty offsets give zeros. That first pass is exactly as long as the final map, so
            // write() can measure it.
            out.u32(offsets.empty() ? 0 : offsets[index]);
            out.u16(chunk.id);
            out.u16(chunk.flags);
            const QByteArray label = labelText(chunk);
            out.bytes(label);
            out.u8(0);
            // Label plus NUL padded to an even length, matching what readMap skips.
            if ((label.size() + 1) % 2 != 0)
                out.u8(0);
        }
    }
    // The old map's convention is kept: a 300-byte map stores 300 under Data, 376 under Chunk, and
    // 0 under Zero.
    quint32 size = 0;
    if (layout.sizeKind == MapLayout::SizeKind::Data)
        size = quint32(data.size());
    else if (layout.sizeKind == MapLayout::SizeKind::Chunk)
        size = quint32(data.size() + IffChunk::headerSize);
    qToLittleEndian(size, data.data() + 12);
    return data;
}

QByteArray IffFile::write() const
{
    // The map's size does not depend on the offsets it lists: it is made once
    // to lay the chunks out, then again with their offsets.
    std::vector<QByteArray> data(m_chunks.size());
    // Maps of any version but 0 are left out of the written file.
    std::vector<bool> kept(m_chunks.size(), true);
    for (size_t index = 0; index < m_chunks.size(); ++index) {
        const IffChunk& chunk = m_chunks[index];
        if (chunk.is("rsmp")) {
            if (readMap(chunk).version != 0)
                kept[index] = false;
            else
                data[index] = resourceMap(chunk, {});
        } else {
            data[index] = chunk.data;
        }
    }
    std::vector<quint32> offsets(m_chunks.size(), 0);
    // Chunks start right after the 64-byte header. Each takes its 76-byte header plus its data, so
    // a second chunk follows a first with 24 bytes of data at 64 + 100 = 164.
    qsizetype at = headerSize;
    qsizetype mapAt = 0;
    for (size_t index = 0; index < m_chunks.size(); ++index) {
        if (!kept[index])
            continue;
        offsets[index] = quint32(at);
        // The header points at the first map kept, or holds 0 when there is none.
        if (m_chunks[index].is("rsmp") && mapAt == 0)
            mapAt = at;
        at += IffChunk::headerSize + data[index].size();
    }
    // Rebuilt with real offsets. Its length matches the first pass, so no offset moves.
    for (size_t index = 0; index < m_chunks.size(); ++index) {
        if (kept[index] && m_chunks[index].is("rsmp"))
            data[index] = resourceMap(m_chunks[index], offsets);
    }

    QByteArray bytes;
    bytes.reserve(at + m_tail.size());
    // The header's first 60 bytes as read, then the new map offset in its last four.
    bytes.append(m_header.left(mapOffsetAt));
    ByteWriter out(bytes);
    out.u32BigEndian(quint32(mapAt));
    for (size_t index = 0; index < m_chunks.size(); ++index) {
        if (!kept[index])
            continue;
        const IffChunk& chunk = m_chunks[index];
        out.bytes(chunk.type);
        out.u32BigEndian(quint32(IffChunk::headerSize + data[index].size()));
        out.u16BigEndian(chunk.id);
        out.u16BigEndian(chunk.flags);
        // All 64 label bytes as read, including anything after the NUL, so an unchanged chunk is
        // written back byte for byte.
        out.bytes(chunk.label);
        out.bytes(data[index]);
    }
    bytes.append(m_tail);
    return bytes;
}
