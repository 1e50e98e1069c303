#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// HEIC and AVIF files made with libheif's own encoders, so that the reader's tests
// need no photo from anywhere. Keep the images small: encoding is slow.
namespace HeifFixtures {

enum class Codec
{
    Hevc, // a HEIC file
    Av1   // an AVIF file
};

struct Options
{
    Codec codec = Codec::Hevc;
    int orientation = 1;        // EXIF numbering; written as 'irot' and 'imir' boxes
    QImage thumbnail;           // stored as the primary picture's thumbnail when not null
    bool thumbnailTurns = true; // false: the thumbnail carries no turn of its own
    int bitDepth = 8;
    const char* chroma = "420"; // how the encoder keeps colour: "420", "422" or "444"
    int quality = 90;
    // A colour description ('nclx') is written when matrix is not negative. libheif
    // 1.15 converts to Y, Cb and Cr with BT.601 in full range whatever it declares,
    // so only primaries and transfer make a difference to what the file shows.
    int matrix = -1;
    bool fullRange = true;
    int primaries = 2; // unspecified
    int transfer = 2;
    QByteArray iccProfile; // written as a 'prof' box when not empty
    // The item properties stored in the reverse of the order libheif writes them,
    // as another writer may: what each item shows stays the same.
    bool propertiesReversed = false;
};

// The image as a HEIC or AVIF file. Alpha is kept when the image has it.
QByteArray encode(const QImage& image, const Options& options = {});

// The file with every declared picture size ('ispe' box) replaced by this one,
// while the coded pixels stay as they were.
QByteArray withDeclaredSize(QByteArray file, QSize size);

// The file with its pointer to the primary picture ('pitm' box) renamed away.
QByteArray withoutPrimary(QByteArray file);

// The image as phones write a HEIC: cut into tiles of tileSide pixels square
// (the last row and column padded), each coded on its own, and a 'grid' item,
// the primary picture, that puts them together at the image's size. The tiles
// are coded with the depth, chroma and quality of options. tileSide must be 64
// or more: libheif codes a smaller picture in a way the tiles here cannot hold.
QByteArray encodeGrid(const QImage& image, int tileSide, const Options& options = {});

} // namespace HeifFixtures
