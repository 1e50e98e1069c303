#include "imaging/PictureError.h"
#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"
#include "imaging/colour/EmbeddedProfiles.h"
#include "imaging/tiff/TiffStructure.h"

namespace {

const QtPictureReader::Format tiff = {"TIFF", "tiff", "qt6-image-formats-plugins"};

bool isTiff(QByteArrayView file)
{
    return file.startsWith(QByteArrayView("II*\0", 4)) || file.startsWith(QByteArrayView("MM\0*", 4)) ||
           file.startsWith(QByteArrayView("II+\0", 4)) || file.startsWith(QByteArrayView("MM\0+", 4));
}

void checkTiff(const PictureInput& input)
{
    QtPictureReader::requirePlugin(tiff);
    if (tiffLooksTruncated(input.bytes))
        throw PictureError::incomplete();
}

DecodedPicture decodeTiff(const PictureInput& input, QSize atLeast)
{
    // From the file, as for WebP: Qt's colour space refuses many a usable profile.
    DecodedPicture picture = QtPictureReader::read(input, tiff, atLeast);
    picture.iccProfile = tiffColourProfile(input.bytes);
    return picture;
}

} // namespace

// TIFF: the first page, by the plugin of Qt Image Formats, turned as it says.
extern const PictureLoader tiffLoader = {
    .name = "TIFF",
    .extensions = "tif tiff",
    .recognises = isTiff,
    .check = checkTiff,
    .decode = decodeTiff,
};
