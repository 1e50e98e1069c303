#pragma once

#include "imaging/DecodedPicture.h"

#include <QByteArrayView>
#include <QSize>
#include <QStringList>

#include <span>

// A picture file as a loader receives it: its bytes, unchanged while the loader
// runs.
struct PictureInput
{
    QByteArrayView bytes;
};

// What the program knows of one format: the same few questions for every one.
// A format is a folder under imaging/ with its reader and one such row, listed
// in pictureLoaders(); nothing else picks a format.
struct PictureLoader
{
    // Every format tells its files by their first bytes, no more than these: a
    // file is recognised, or refused, before the rest of it is read.
    static constexpr qsizetype recognitionBytes = 4096;

    // How the format is called to a user: "JPEG", "HEIC", ...
    const char* name;
    // The endings of the names such files go by, lower case, space-separated.
    const char* extensions;
    // Whether these are the bytes of such a file: told by their content, never
    // by the file's name, so that a PNG named .jpg is a PNG.
    bool (*recognises)(QByteArrayView file);
    // Refuses, with the reason, a file whose headers declare more pixels than
    // the limits of PictureLimits.h, or that ends before the picture it declares,
    // before anything is decoded. Formats whose decoder finds both as it reads
    // check nothing here.
    void (*check)(const PictureInput& input);
    // The picture, at no less than atLeast in each direction where atLeast is
    // valid (smaller decodes are faster), in its stored colours and orientation;
    // DecodedPicture says what comes back. Throws PictureError with a reason.
    DecodedPicture (*decode)(const PictureInput& input, QSize atLeast);
    // A smaller picture of the same photo that the file keeps apart and that
    // decodes in a moment, to show while decode works; its image null where the
    // file keeps none, or where decode itself takes no longer (it then uses
    // that picture). Otherwise as decode. Null: the format keeps none.
    DecodedPicture (*preview)(const PictureInput& input, QSize atLeast) = nullptr;
};

// Every format the program opens.
std::span<const PictureLoader* const> pictureLoaders();

// The loader that recognises these bytes (the first recognitionBytes of them);
// null when none does.
const PictureLoader* pictureLoaderFor(QByteArrayView file);

// The same, or PictureError saying the file is not a picture this program opens.
const PictureLoader& pictureLoaderOrRefuse(QByteArrayView file);

// The patterns of the names such files go by ("*.jpg", ...), for the open
// dialog's filter; in both cases where the file system tells them apart.
QStringList pictureFilePatterns();
