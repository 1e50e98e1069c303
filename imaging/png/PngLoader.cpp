#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"
#include "imaging/colour/EmbeddedProfiles.h"
#include "imaging/png/PngRowReader.h"


namespace {

const QtPictureReader::Format png = {
    .userName = "PNG", .qtName = "png", .package = nullptr, .profile = pngColourProfile};

// A large photo stored as a PNG need never be held whole: it shrinks as it is
// read. Any PNG the row reader does not take goes to Qt.
DecodedPicture decodePng(const PictureInput& input, QSize atLeast)
{
    DecodedPicture picture = readPngShrunk(input.bytes, atLeast);
    if (picture.image.isNull())
        return QtPictureReader::read(input, png, atLeast);
    picture.iccProfile = png.profile(input.bytes);
    return picture;
}

} // namespace

// PNG: Qt's reader, or our row reader for large 8-bit photos. A file cut short
// is Qt's to tell.
extern const PictureLoader pngLoader = {
    .name = "PNG",
    .extensions = "png",
    .recognises = [](QByteArrayView file) { return file.startsWith("\x89PNG\r\n\x1A\n"); },
    .check = [](const PictureInput&) {},
    .decode = decodePng,
};
