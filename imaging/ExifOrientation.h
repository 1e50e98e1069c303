#pragma once

#include <QByteArrayView>

// The orientation tag (0x0112) of an EXIF block's first image directory: how the
// stored picture must be turned to be shown, 1 (as stored) to 8. The block is
// the TIFF structure that follows "Exif\0\0", in either byte order. Anything
// missing, cut short or out of range gives 1: a damaged tag must not stop the
// picture from opening.
int exifOrientation(QByteArrayView tiff);
