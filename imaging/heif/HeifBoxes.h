#pragma once

#include "imaging/heif/HevcGrid.h"
#include "imaging/heif/HevcStream.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSize>

#include <optional>

// How an item's pixels are coded, from its decoder configuration ('hvcC' or
// 'av1C'; for a grid, its tiles', found through 'dimg' references): libheif 1.15
// cannot tell, and asked for "whatever is stored" it hands back colour planes
// blown up to full size.
struct HeifCoding
{
    int chromaShiftX; // 1 where the colour planes have half as many columns
    int chromaShiftY; // 1 where they have half as many rows
    bool monochrome;
};

// What a HEIF file's 'meta' box says of its items, read once: their types
// ('iinf'), the references between them ('iref'), their properties ('iprp') and
// where their data lies ('iloc'). The questions libheif 1.15 cannot answer are
// answered from it. Boxes that cannot be followed are read as far as they go:
// the file's bytes are only ever read within their bounds, and the file must
// outlive the object.
class HeifBoxes
{
public:
    explicit HeifBoxes(QByteArrayView file);

    // The EXIF orientation (1 to 8) that an item's turns and mirrors ('irot' and
    // 'imir' properties), in the order they apply, amount to. Nothing for an
    // item without any.
    std::optional<int> orientation(quint32 itemId) const;

    // Whether libheif must turn an item itself: a crop ('clap') comes before its
    // turns, and libheif 1.15 refuses more than one property of a kind, which
    // decoding without turning would pass over.
    bool needsLibheifToTurn(quint32 itemId) const;

    std::optional<HeifCoding> coding(quint32 itemId) const;

    // The largest canvas any derived item an item is made from is put together
    // on, as each one's own data declares it: a grid's tiles, an overlay's
    // pictures ('grid', 'iovl'), followed through 'dimg' references, identity
    // items ('iden') and derived items within derived items included, and so is
    // each one's alpha plane or other auxiliary item ('auxl') that is derived
    // itself. libheif 1.15 allocates each canvas at that size whatever the items'
    // 'ispe' properties say. Nothing when no derived item is involved; an invalid
    // size when one's data cannot be found or is cut short.
    std::optional<QSize> largestCanvas(quint32 itemId) const;

    // The coded stream of an item that is one HEVC picture in one piece of the
    // file. Nothing for any other item, and for one with an alpha plane, a crop
    // or properties only libheif knows: libheif decodes those. A turn or a
    // mirror is left to orientation(), and pictures beside it that are not its
    // own planes (a depth map, an HDR gain map) to whoever wants them.
    std::optional<HevcStream> hevcStream(quint32 itemId) const;

    // A grid ('grid') of tiles that are each such an HEVC picture without turns
    // of their own, all of one size, laid out whole (HevcGrid::isLaidOutWhole),
    // whose distinct tiles' data together is no larger than the file: what
    // hevcStream() takes of a single picture, the grid may have too.
    std::optional<HevcGrid> hevcGrid(quint32 itemId) const;

    struct Box
    {
        QByteArrayView type;
        QByteArrayView payload;
    };

private:
    // Where an item's data begins, from its 'iloc' entry: its first extent.
    struct Location
    {
        int method = 0; // 0: in the file, 1: in the 'idat' box
        quint64 base = 0;
        quint64 offset = 0;
        quint64 length = 0; // 0: to the end
        quint64 extents = 0;
    };

    struct PlainProperties
    {
        QByteArrayView configuration; // 'hvcC'
        QSize size;                   // 'ispe'; invalid when there is none
    };

    void readItemInfo(QByteArrayView meta);
    void readReferences(QByteArrayView meta);
    void readProperties(QByteArrayView meta);
    void readLocations(QByteArrayView meta);
    QList<Box> propertiesOf(quint32 itemId) const;
    std::optional<QByteArrayView> itemData(quint32 itemId) const;
    std::optional<PlainProperties> plainProperties(quint32 itemId, bool turnsAllowed) const;
    std::optional<HevcStream> codedStream(quint32 itemId, bool turnsAllowed) const;
    bool hasOwnPlanesBeside(quint32 itemId) const;
    QSize canvasOf(quint32 itemId, QByteArrayView type) const;

    QByteArrayView m_file;
    std::optional<QByteArrayView> m_idat;
    QHash<quint32, QByteArrayView> m_types;
    QHash<quint32, QList<quint32>> m_sources;   // 'dimg': what a derived item is made from, in order
    QMultiHash<quint32, quint32> m_auxiliaries; // 'auxl': an alpha plane, a depth map..., by their picture
    QList<Box> m_properties;                    // 'ipco', in order
    QHash<quint32, QList<qsizetype>> m_associations; // 'ipma': indices into m_properties, in order
    QHash<quint32, Location> m_locations;
};
