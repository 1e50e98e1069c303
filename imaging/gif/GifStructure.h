#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRect>
#include <QSize>

// What the blocks of a GIF file say before any pixel is decoded: the size of its
// logical screen, which Qt allocates whole, and whether the first image's data
// reaches the zero-length block that ends it. Qt shows a GIF cut off inside its
// first image as a success with the rest of the picture missing, and draws a
// first image whose compressed data is corrupt as far as it makes sense.
struct GifStructure
{
    QSize screen;
    QRect firstImage; // empty when the file holds no image
    bool firstImageComplete = false;
    // Whether every code of the first image's compressed data names an entry
    // the decoder's table holds at that point. Data that stops without its end
    // code is not a fault here: many writers leave it out.
    bool firstImageCodesValid = false;
    // The ICC profile of an application extension before the first image; Qt's
    // reader passes such extensions over. Empty when there is none.
    QByteArray iccProfile;

    static GifStructure read(QByteArrayView file);
};
