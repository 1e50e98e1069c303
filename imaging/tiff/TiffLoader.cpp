#include "imaging/PictureError.h"
#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"

#include <QColorSpace>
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
    DecodedPicture picture = QtPictureReader::read(input, tiff, atLeast);
    if (picture.image.colorSpace().isValid())
        picture.iccProfile = picture.image.colorSpace().iccProfile();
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
