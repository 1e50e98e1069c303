#include "imaging/ImageLimits.h"
#include "imaging/PictureError.h"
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
    .check =
        [](const PictureInput& input) {
            const QSize declared = WebpReader::declaredSize(input.bytes);
            if (ImageLimits::exceeds(declared, ImageLimits::maxDecodedPixels))
                throw PictureError::tooLarge(declared);
        },
    .decode = [](const PictureInput& input, QSize atLeast) { return WebpReader::read(input.bytes, atLeast); },
};
