#pragma once

#include "imaging/DecodedPicture.h"
#include "imaging/PictureError.h"

#include <QByteArrayView>
#include <QSize>

// Decodes the primary picture of a HEIC, HEIF or AVIF file held in memory, turned
// and mirrored as the file says (so orientation is always 1: the file's own turns
// win over any EXIF orientation inside it). When the file carries a thumbnail that
// holds at least `atLeast` pixels in each direction (as shown), the thumbnail is
// decoded instead, which is many times faster for phone photos. With a valid
// atLeast the picture may also come back shrunk by a whole factor, never below it.
// storedSize is the primary picture's full size as shown; iccProfile holds the
// file's profile, or one made from its colour description when that is not sRGB.
// Throws PictureError with a reason for damaged, truncated and oversized files,
// files without a primary picture, and a decoder missing from the system.
//
// A picture that is one HEVC-coded image, as cameras and encoders other than a
// phone's tiling one write, is decoded by libde265 directly on every core
// (HevcDecoder.h); HevcDecoding::LibheifOnly leaves it to libheif, one core, so
// that the two can be compared.
enum class HevcDecoding
{
    Fastest,
    LibheifOnly
};
DecodedPicture readHeif(QByteArrayView data, QSize atLeast = {}, HevcDecoding decoding = HevcDecoding::Fastest);
