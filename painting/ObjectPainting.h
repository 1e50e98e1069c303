#pragma once

#include "painting/Zoom.h"

#include "game/ObjectFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// A painting made straight into an object file of the game: the object's own
// frames stand in for the sprites an export would hold, each as the outside
// tool exports it (its zoom's whole frame, yellow where nothing is drawn), and
// the painted pictures go back into the frames. As the outside tool does on
// import, only the pixels a frame already draws take the painting, each
// keeping its depth and alpha; the sprite's palette is chosen anew from every
// frame of it, the frame's own colours kept (exactly, or within a few levels
// where the palette cannot hold them all), the painting's reduced.
//
// Failures throw PictureError with a reason a player can read.
class ObjectPainting
{
public:
    // A frame of one of the object's sprites.
    struct Frame
    {
        size_t sprite = 0;
        size_t frame = 0;
        auto operator<=>(const Frame&) const = default;
    };

    // The object file at fileName, read as every file from outside is
    // (FileGuard); a FAR archive's object by its name in the archive
    // (archiveObjects lists them).
    static ObjectPainting open(const QString& fileName, const QString& archiveMember = {});
    static ObjectPainting fromBytes(const QByteArray& bytes, const QString& fileName = {});
    static bool isArchive(const QString& fileName);
    static QStringList archiveObjects(const QString& fileName);

    const ObjectFile& object() const { return m_object; }
    const QString& fileName() const { return m_fileName; }
    // Where saving puts the painted object: over the object file itself, or,
    // for an archive's object, a loose file of its name beside the archive,
    // which the game takes in place of the archived one.
    QString savedFileName() const;
    bool fromArchive() const { return !m_member.isEmpty(); }

    // The frame the outside tool exports under this name, if any.
    std::optional<Frame> find(const QString& spriteFileName) const;
    Zoom zoom(Frame frame) const;
    // The frame as the outside tool exports it, in the sprite's colours.
    QImage picture(Frame frame) const;
    // The views the game shows the frame's picture mirrored in, in words; empty
    // for none.
    QString mirroredViews(Frame frame) const;

    // The object with these frames painted: each picture as picture() gives
    // it, painted. Returns what the game will show of each (the pictures in
    // the colours chosen), and keeps the object's new bytes for save.
    std::map<Frame, QImage> paint(const std::map<Frame, QImage>& painted);
    const QByteArray& paintedBytes() const { return m_painted; }
    // The painted object saved under fileName. Saved over the file it was read
    // from, the original is kept beside it as FILE.bak first, unless a .bak is
    // there already: the first original is the one worth keeping. Returns the
    // backup's name when one was made.
    QString save(const QString& fileName) const;

private:
    ObjectPainting() = default;

    ObjectFile m_object;
    QByteArray m_bytes;
    QByteArray m_painted;
    QString m_fileName;
    QString m_member;
};
