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

// A coded HEVC picture as a HEIC item holds it: its decoder configuration (the
// whole 'hvcC' box), its NAL units each after its length in four bytes, and the
// size it declares ('ispe').
struct CodedPicture
{
    QByteArray configuration;
    QByteArray data;
    QSize size;
};

// The image coded alone, with the depth, chroma and quality of options, and
// taken out of the file libheif writes. Sides of 64 or more: libheif codes a
// smaller picture in a way a tile cannot hold.
CodedPicture codePicture(const QImage& image, const Options& options = {});

// A HEIC written box by box, for the files phones write and libheif's encoder
// does not, and for damaged ones: its items and how they are tied together.
struct Layout
{
    // The primary picture: a grid of the tiles ('grid'), or tiles[0] alone.
    bool grid = true;
    QSize size; // the grid's, as its data and its 'ispe' declare it
    int rows = 1;
    int columns = 1;
    QList<CodedPicture> tiles; // an item each
    QList<int> places;         // which tile each place of the grid shows, row after row
    // Further properties of the primary picture, in order: rotation() and mirror().
    QList<QByteArray> primaryProperties;
    // A picture beside the primary ('auxl'), of the kind its 'auxC' names; none
    // when the kind is empty.
    QByteArray auxiliaryKind;
    CodedPicture auxiliary;
    // Items whose data is the same kept in one place of the file, each item
    // pointing there.
    bool equalDataOnce = false;
};

// The kinds of auxiliary picture phones and encoders write.
inline constexpr char alphaPlane[] = "urn:mpeg:hevc:2015:auxid:1";
inline constexpr char depthMap[] = "urn:mpeg:hevc:2015:auxid:2";
inline constexpr char hdrGainMap[] = "urn:com:apple:photo:2020:aux:hdrgainmap";

// The image as phones write a HEIC: cut into tiles of tileSide pixels square
// (the last row and column padded), each coded on its own, and a grid that puts
// them together at the image's size.
Layout gridLayout(const QImage& image, int tileSide, const Options& options = {});

QByteArray write(const Layout& layout);

// gridLayout(), written.
QByteArray encodeGrid(const QImage& image, int tileSide, const Options& options = {});

// An 'irot' property: quarter turns anticlockwise. An 'imir' property: 0 swaps
// top and bottom, 1 left and right, as libheif 1.15 reads it.
QByteArray rotation(int quarterTurns);
QByteArray mirror(int axis);

// A filler NAL unit after its length, to append to a coded picture's data: it
// makes the data as large as wanted and changes no pixel.
QByteArray fillerUnit(int bytes);

} // namespace HeifFixtures
