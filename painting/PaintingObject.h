#pragma once

#include "painting/PaintingTemplate.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// A painting object as an object file describes it: its name, the size of each
// source box (the picture it holds), and for each sprite the file name the
// outside tool gives it and the placements that paint it, each with the
// numbers of the renderer under their own names and the source box it reads:
//
//   {"name": "Still Life Fruit copy",
//    "sources": [[55, 59]],
//    "sprites": [{"file": "Flowers_large_front_p.bmp",
//                 "placements": [{"source": 0, "SkewAngle": 27,
//                                 "SourceX": 0, "SourceY": 0, "SourceWidth": 54, "SourceHeight": 58,
//                                 "DestinationX": 11, "DestinationY": 173}]}]}
//
// Sources are widths and heights in pixels; SourceWidth and SourceHeight are
// spans, as in the catalogue. A built-in painting written so paints the same
// bytes as the built-in one.
struct PaintingObject
{
    struct Placement
    {
        int source = 0;
        float SkewAngle = 27.0f;
        qint32 SourceX = 0;
        qint32 SourceY = 0;
        qint32 SourceWidth = 0;
        qint32 SourceHeight = 0;
        qint32 DestinationX = 0;
        qint32 DestinationY = 0;
        bool operator==(const Placement&) const = default;
    };
    struct Sprite
    {
        QString file;
        std::vector<Placement> placements;
        bool operator==(const Sprite&) const = default;
    };

    QString name;
    std::vector<QSize> sources;
    std::vector<Sprite> sprites;

    bool operator==(const PaintingObject&) const = default;

    // A built-in painting as an object file describes it.
    static PaintingObject of(const PaintingTemplate& record);

    // The object a file describes; ObjectError, naming the file and the field,
    // for a file that is no such object or describes one that cannot be
    // painted (see check). The file is opened as FileGuard::openToRead opens
    // it: a pipe or a device is refused, never waited on.
    static PaintingObject read(const QString& fileName);
    static PaintingObject fromJson(const QByteArray& json);
    QByteArray toJson() const;
    // Written whole or not at all, as FileSave writes: a link of that name is
    // replaced, never written through, and a device or a pipe is refused.
    // ObjectError with the reason.
    void write(const QString& fileName) const;

    // What makes no paintable object, as ObjectError naming the field: the one
    // place every rule of an object stands, for one read from a file and one
    // made in the window alike. A name of plain text (no control character, no
    // character that turns text around); one source box and one or two
    // sprites, or three source boxes and one sprite (the layouts the editor
    // has); sources of 1 to 384 pixels a side, three of them 384 high together
    // at the most (the editor shows them at their size, one above the other);
    // sprite files named in plain text without a folder, a character Windows
    // keeps out of names, a name Windows keeps for a device (CON, con.bmp,
    // LPT1.txt, ...) or a dot or space at the end, and no two sprites named
    // alike at any zoom (one named as another's medium sprite would be
    // written over by it); one to eight placements a sprite, each at a slant
    // above -89 and below 89 degrees, reading inside its source box and
    // landing at least partly inside its 136 by 384 sprite (a painting across
    // two tiles runs off each).
    void check() const;
};

// Why an object file cannot be used, with the field it concerns.
class ObjectError : public std::runtime_error
{
public:
    explicit ObjectError(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason)
    {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};
