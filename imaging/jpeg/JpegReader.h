#pragma once

#include "imaging/DecodedPicture.h"
#include "imaging/jpeg/JpegSequentialScan.h"

#include <QByteArrayView>
#include <QSize>

// Decodes a JPEG held in memory at the smallest DCT scale M/8 (M = 1 to 8) whose
// output still covers atLeast in both directions, in the orientation the picture
// is shown (after its EXIF turn: orientations 5 to 8 swap width and height); an
// empty atLeast decodes at full size. A photo wanted at 1/8 goes to our own
// reduced decoder (JpegReducedDecoder.h), everything else, and what it leaves, to
// libjpeg-turbo.
//
// The image is Format_RGB32 for grey, YCbCr and RGB files; CMYK and YCCK files
// come back as Pixels::Cmyk in Format_RGBA8888 holding C, M, Y, K with 0 as no
// ink (the inverted values Adobe's writers store are turned back). Colours are
// not converted and the orientation is not applied: the loader does both for
// every format.
//
// Throws PictureError with a reason for a file that is not a readable JPEG, one
// that declares or would decode to more pixels than PictureLimits.h allows, and one
// that is incomplete: the data stops inside a scan, the headers end before the
// first scan, or a progressive file stops before every coefficient has arrived at
// full precision. A missing end-of-image marker after the last whole scan is not
// a fault, nor is anything after the marker.
//
// split says how the reduced decoder shares out a sequential scan.
DecodedPicture readJpeg(QByteArrayView data, QSize atLeast, const JpegScanSplit& split = {});
