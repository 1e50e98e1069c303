#pragma once

#include "game/IffChunk.h"

#include <QByteArray>

#include <vector>

// The container of The Sims' object files: a 64-byte header, then chunks, one
// after the other. Read, it keeps every chunk as it was, in its order; written,
// every chunk not changed since is the same bytes again. The resource map
// (rsmp), which lists where each chunk starts, is written anew to match: every
// chunk after a changed one moves. A map of another version than the game's
// (the online game's) is left out, with the header's offset 0: the game loads
// objects without one.
class IffFile
{
public:
    static constexpr qsizetype headerSize = 64;
    // Objects are a few hundred kilobytes, the largest a few megabytes; a file
    // this large is no object, and is refused before it takes memory.
    static constexpr qsizetype largestFile = 16LL * 1024 * 1024;
    // Objects hold hundreds of chunks, a few thousand at the most.
    static constexpr qsizetype mostChunks = 32768;

    // Throws ObjectFileError for anything that is not such a file, or whose
    // chunks do not fit in it.
    static IffFile read(const QByteArray& bytes);
    QByteArray write() const;

    const std::vector<IffChunk>& chunks() const { return m_chunks; }
    std::vector<IffChunk>& chunks() { return m_chunks; }
    // The chunk of this type and ID, or null.
    const IffChunk* find(const char* type, quint16 id) const;
    IffChunk* find(const char* type, quint16 id);
    // An ID no chunk of this type has yet.
    quint16 unusedId(const char* type) const;
    bool hasResourceMap() const;

private:
    QByteArray resourceMap(const IffChunk& old, const std::vector<quint32>& offsets) const;

    QByteArray m_header;
    std::vector<IffChunk> m_chunks;
    // Zero bytes after the last chunk, kept as they were.
    QByteArray m_tail;
};
