#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"
#include "imaging/colour/EmbeddedProfiles.h"

namespace {

const QtPictureReader::Format webp = {"WebP", "webp", "qt6-image-formats-plugins"};

DecodedPicture decodeWebp(const PictureInput& input, QSize atLeast)
{
    // Read from the file, not from Qt's colour space: QColorSpace refuses many a
    // profile LittleCMS reads well, such as every one that is not of the display
    // class.
    DecodedPicture picture = QtPictureReader::read(input, webp, atLeast);
    picture.iccProfile = webpColourProfile(input.bytes);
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
