/*
 * Lets the picture loader recognise classic and BigTIFF files in either byte order. Before
 * decoding, it checks Qt's TIFF plugin with QtPictureReader::requirePlugin and checks that the
 * file reaches its first directory; QtPictureReader then decodes at the requested size.
 */
#include "imaging/PictureError.h"
#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"
#include "imaging/colour/EmbeddedProfiles.h"
#include "imaging/tiff/TiffStructure.h"

namespace {

const QtPictureReader::Format tiff = {.userName = "TIFF",
                                      .qtName = "tiff",
                                      .package = "qt6-image-formats-plugins",
                                      .profile = tiffColourProfile};

bool isTiff(QByteArrayView file)
{
    // In the header's byte order, 42 (the asterisk) marks classic TIFF and 43 (the plus sign)
    // marks BigTIFF.
    return file.startsWith(QByteArrayView("II*\0", 4)) || file.startsWith(QByteArrayView("MM\0*", 4)) ||
           file.startsWith(QByteArrayView("II+\0", 4)) || file.startsWith(QByteArrayView("MM\0+", 4));
}

void checkTiff(const PictureInput& input)
{
    QtPictureReader::requirePlugin(tiff);
    // Thrown only after the plugin check has passed.
    if (tiffLooksTruncated(input.bytes))
        throw PictureError::incomplete();
}

} // namespace

// TIFF: the first page, by the plugin of Qt Image Formats, turned as it says.
extern const PictureLoader tiffLoader = {
    .name = "TIFF",
    .extensions = "tif tiff",
    .recognises = isTiff,
    .check = checkTiff,
    .decode = [](const PictureInput& input,
                 QSize atLeast) { return QtPictureReader::read(input, tiff, atLeast); },
};
