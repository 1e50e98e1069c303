#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"
#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"
#include "imaging/colour/EmbeddedProfiles.h"
#include "imaging/png/PngRowReader.h"

namespace {

const QtPictureReader::Format png = {
    .userName = "PNG", .qtName = "png", .package = nullptr, .profile = pngColourProfile};

// A PNG the row reader takes opens up to the size of any picture read so; one it
// leaves to Qt, up to what Qt decodes whole.
void checkPng(const PictureInput& input)
{
    const PngHeader header = readPngHeader(input.bytes);
    const qint64 limit = header.streams ? PictureLimits::maxDeclaredPixels : PictureLimits::maxDecodedPixels;
    if (PictureLimits::exceeds(header.size, limit))
        throw PictureError::tooLarge(header.size, limit);
}

// A large picture stored as a PNG need never be held whole: it shrinks as it is
// read. Any PNG the row reader does not take goes to Qt, and so does one it finds
// amiss, for Qt to say what is wrong, unless Qt could only say that it is too
// large to decode whole.
DecodedPicture decodePng(const PictureInput& input, QSize atLeast)
{
    DecodedPicture picture = readPngShrunk(input.bytes, atLeast);
    if (picture.image.isNull()) {
        const PngHeader header = readPngHeader(input.bytes);
        if (header.streams && PictureLimits::exceeds(header.size, PictureLimits::maxDecodedPixels))
            throw PictureError::damagedOrIncomplete(
                QStringLiteral("its rows are cut short, damaged, or of colours its header does not allow"));
        return QtPictureReader::read(input, png, atLeast);
    }
    picture.iccProfile = png.profile(input.bytes);
    return picture;
}

} // namespace

// PNG: our row reader for large pictures, Qt's for the rest. A file cut short is
// Qt's to tell where Qt can read it.
extern const PictureLoader pngLoader = {
    .name = "PNG",
    .extensions = "png",
    .recognises = [](QByteArrayView file) { return file.startsWith("\x89PNG\r\n\x1A\n"); },
    .check = checkPng,
    .decode = decodePng,
};
