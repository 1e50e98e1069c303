#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"

#include <QColorSpace>

namespace {

const QtPictureReader::Format webp = {"WebP", "webp", "qt6-image-formats-plugins"};

DecodedPicture decodeWebp(const PictureInput& input, QSize atLeast)
{
    DecodedPicture picture = QtPictureReader::read(input, webp, atLeast);
    if (picture.image.colorSpace().isValid())
        picture.iccProfile = picture.image.colorSpace().iccProfile();
    return picture;
}

} // namespace

// WebP: the first frame, by the plugin of Qt Image Formats.
extern const PictureLoader webpLoader = {
    .name = "WebP",
    .extensions = "webp",
    .recognises =
        [](QByteArrayView file) {
            return file.size() >= 12 && file.startsWith("RIFF") &&
                   file.sliced(8, 4) == QByteArrayView("WEBP");
        },
    .check = [](const PictureInput&) { QtPictureReader::requirePlugin(webp); },
    .decode = decodeWebp,
};
