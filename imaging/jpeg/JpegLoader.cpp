#include "imaging/PictureLoader.h"
#include "imaging/jpeg/JpegReader.h"

// JPEG: libjpeg-turbo at a reduced scale, or our own decoder for progressive
// photos wanted at an eighth. The reader checks sizes and completeness itself.
extern const PictureLoader jpegLoader = {
    .name = "JPEG",
    .extensions = "jpg jpeg jpe jfif",
    .recognises = [](QByteArrayView file) { return file.startsWith("\xFF\xD8\xFF"); },
    .check = [](const PictureInput&) {},
    .decode = [](const PictureInput& input, QSize atLeast) { return readJpeg(input.bytes, atLeast); },
};
