#include "imaging/PictureLoader.h"
#include "imaging/webp/WebpReader.h"

// WebP: a still picture at the size it is wanted at, or an animation's first
// frame, by libwebp.
extern const PictureLoader webpLoader = {
    .name = "WebP",
    .extensions = "webp",
    .recognises =
        [](QByteArrayView file) {
            return file.size() >= 12 && file.startsWith("RIFF") &&
                   file.sliced(8, 4) == QByteArrayView("WEBP");
        },
    // The reader refuses a canvas past the limits from its header, before it
    // decodes anything.
    .check = [](const PictureInput&) {},
    .decode = [](const PictureInput& input, QSize atLeast) { return WebpReader::read(input.bytes, atLeast); },
};
