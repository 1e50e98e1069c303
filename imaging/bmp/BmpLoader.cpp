/*
 * Lets the program open BMP files. isBmp recognises a file by its "BM" signature and a known
 * information-header size. checkBmp throws when the file stops short of its declared rows, or when
 * its declared size is over the decoded-pixel limit. Decoding goes through QtPictureReader::read
 * with a format description that names readBmp16 as its own reader and bmpColourProfile as its
 * profile.
 */
#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"
#include "imaging/PictureLoader.h"
#include "imaging/QtPictureReader.h"
#include "imaging/bmp/Bmp16Reader.h"
#include "imaging/bmp/BmpStructure.h"
#include "imaging/colour/EmbeddedProfiles.h"

#include <QtEndian>

namespace {

const QtPictureReader::Format bmp = {.userName = "BMP",
                                     .qtName = "bmp",
                                     .package = nullptr,
                                     .profile = bmpColourProfile,
                                     .ownReader = readBmp16};

bool isBmp(QByteArrayView file)
{
    // Eighteen bytes is the least that holds the four-byte header size at offset 14.
    if (file.size() < 18 || !file.startsWith("BM"))
        return false;
    // Some text starts with "BM" too; a BMP's information header names its size.
    const quint32 headerSize = qFromLittleEndian<quint32>(file.data() + 14);
    // Only these exact sizes pass: a file whose bytes 14 to 17 read 40 is taken, and one reading
    // 41 is not.
    for (quint32 known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (headerSize == known)
            return true;
    return false;
}

void checkBmp(const PictureInput& input)
{
    // Truncation is tested before size, so a file that is both cut short and too large is reported
    // as incomplete.
    if (bmpLooksTruncated(input.bytes))
        throw PictureError::incomplete();
    if (const QSize declared = bmpDeclaredSize(input.bytes);
        PictureLimits::exceeds(declared, PictureLimits::maxDecodedPixels))
        throw PictureError::tooLarge(declared, PictureLimits::maxDecodedPixels);
}

} // namespace

// BMP: Qt's reader, or ours for 16-bit pixels, after the checks Qt leaves out.
extern const PictureLoader bmpLoader = {
    .name = "BMP",
    .extensions = "bmp dib",
    .recognises = isBmp,
    .check = checkBmp,
    .decode = [](const PictureInput& input,
                 QSize atLeast) { return QtPictureReader::read(input, bmp, atLeast); },
};
