#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>

#include <optional>

// A turn or a mirror that a HEIF file asks for when one of its pictures is shown.
struct HeifTransform
{
    enum class Kind
    {
        Turn,  // amount: quarter turns anticlockwise, 0 to 3
        Mirror // amount: 0 swaps top and bottom, 1 swaps left and right (as libheif and Apple read it)
    };
    Kind kind;
    int amount;
};

// The turns and mirrors ('irot' and 'imir' properties) of one item of a HEIF file,
// in the order they apply. Empty for an item without any, and for boxes that
// cannot be followed: the file's bytes are only ever read within their bounds.
QList<HeifTransform> heifItemTransforms(QByteArrayView file, quint32 itemId);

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
std::optional<HeifCoding> heifItemCoding(QByteArrayView file, quint32 itemId);

// The largest canvas any derived item an item is made from is put together on,
// as each one's own data declares it: a grid's tiles, an overlay's pictures
// ('grid', 'iovl'), followed through 'dimg' references, identity items ('iden')
// and derived items within derived items included, and so is each one's alpha
// plane or other auxiliary item ('auxl') that is derived itself. libheif 1.15 allocates each
// canvas at that size whatever the items' 'ispe' properties say. Nothing when no
// derived item is involved; an invalid size when one's data cannot be found or
// is cut short.
std::optional<QSize> heifLargestCanvas(QByteArrayView file, quint32 itemId);

// The image turned and mirrored as the transforms say, in their order.
QImage applyHeifTransforms(QImage image, const QList<HeifTransform>& transforms);
