#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"
#include "imaging/colour/EmbeddedProfiles.h"

namespace {

const QtPictureReader::Format webp = {.userName = "WebP",
                                      .qtName = "webp",
                                      .package = "qt6-image-formats-plugins",
                                      .profile = webpColourProfile};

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
    .decode = [](const PictureInput& input,
                 QSize atLeast) { return QtPictureReader::read(input, webp, atLeast); },
};
