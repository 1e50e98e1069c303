#pragma once

#include <QByteArray>
#include <QString>

// One chunk of an object file, as it was read: everything but its data is the
// 76-byte header. The label keeps all its 64 bytes, junk after the NUL
// included, so that a chunk written back is the chunk that was read.
struct IffChunk
{
    static constexpr int headerSize = 76;
    static constexpr int labelSize = 64;

    QByteArray type; // four ASCII letters: "SPR2", "PALT", "DGRP", ...
    quint16 id = 0;
    quint16 flags = 0;
    QByteArray label = QByteArray(labelSize, '\0');
    QByteArray data;

    // The label up to its NUL, read as Windows-1252, control characters shown
    // as U+FFFD: labels come from outside.
    QString name() const;
    // How messages name it: SPR2 #128 "tile 1".
    QString describe() const;
    bool is(const char* chunkType) const { return type == chunkType; }
};
