#pragma once

#include "imaging/DecodedPicture.h"
#include "imaging/PictureError.h"

#include <QByteArrayView>
#include <QSize>

// Decodes the primary picture of a HEIC, HEIF or AVIF file held in memory. Its
// turns and mirrors are handed back as the one EXIF orientation they amount to,
// which the loader applies as for every format (the file's own turns win over
// any EXIF orientation inside it); a cropped picture comes turned by libheif,
// the crop being first. When the file carries a thumbnail that holds at least
// `atLeast` pixels in each direction (as shown), the thumbnail is decoded
// instead, which is many times faster for phone photos. With a valid atLeast
// the picture may also come back shrunk by a whole factor, never below it.
// storedSize is the primary picture's full size as its pixels come out, before
// the turn; iccProfile holds the file's profile, or one made from its colour
// description when that is not sRGB. Throws PictureError with a reason for
// damaged, truncated and oversized files, files without a primary picture, and
// a decoder missing from the system.
//
// A picture that is one HEVC-coded image, or a grid of them as phones write,
// turned or not and whatever depth map or HDR gain map lies beside it, is
// decoded by libde265 directly on every core (HevcDecoder.h);
// HevcDecoding::LibheifOnly leaves it to libheif, so that the two can be
// compared. road, where given, is set to the decoder the picture came from.
enum class HevcDecoding
{
    Fastest,
    LibheifOnly
};
enum class HeifRoad
{
    Libde265,
    Libheif
};
DecodedPicture readHeif(QByteArrayView data, QSize atLeast = {},
                        HevcDecoding decoding = HevcDecoding::Fastest, HeifRoad* road = nullptr);

// The largest thumbnail of the file, decoded as readHeif decodes a picture,
// where none covers atLeast: readHeif then decodes the primary picture, which
// takes many times longer, and this is shown meanwhile. A null image where a
// thumbnail covers atLeast (readHeif decodes that, as quickly) or the file has
// none. storedSize is the primary picture's, as readHeif gives it.
DecodedPicture readHeifPreview(QByteArrayView data, QSize atLeast);
