#include "imaging/PictureError.h"
#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"
#include "imaging/gif/GifStructure.h"

namespace {

const QtPictureReader::Format gif = {.userName = "GIF", .qtName = "gif", .package = "libqt6gui6"};

void checkGif(const PictureInput& input)
{
    QtPictureReader::requirePlugin(gif);
    const GifStructure structure = GifStructure::read(input.bytes);
    if (!structure.firstImageComplete)
        throw PictureError::incomplete();
    if (!structure.firstImageCodesValid)
        throw PictureError::damaged(
            QStringLiteral("its compressed pixel data holds codes that mean nothing"));
}

// Qt draws every frame of a GIF on a canvas the size of its logical screen, and
// grows it to hold a first image that lies beyond the screen.
DecodedPicture decodeGif(const PictureInput& input, QSize atLeast)
{
    const GifStructure structure = GifStructure::read(input.bytes);
    const QSize canvas = structure.screen.expandedTo(
        QSize(structure.firstImage.right() + 1, structure.firstImage.bottom() + 1));
    DecodedPicture picture = QtPictureReader::read(input, gif, atLeast, canvas);
    picture.iccProfile = structure.iccProfile;
    return picture;
}

} // namespace

// GIF: the first frame, by Qt's reader, after the checks it leaves out.
extern const PictureLoader gifLoader = {
    .name = "GIF",
    .extensions = "gif",
    .recognises = [](QByteArrayView file) { return file.startsWith("GIF87a") || file.startsWith("GIF89a"); },
    .check = checkGif,
    .decode = decodeGif,
};
