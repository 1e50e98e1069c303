#pragma once

#include <QByteArrayView>
#include <QRect>
#include <QSize>

// What the blocks of a GIF file say before any pixel is decoded: the size of its
// logical screen, which Qt allocates whole, and whether the first image's data
// reaches the zero-length block that ends it. Qt shows a GIF cut off inside its
// first image as a success with the rest of the picture missing.
struct GifStructure
{
    QSize screen;
    QRect firstImage; // empty when the file holds no image
    bool firstImageComplete = false;

    static GifStructure read(QByteArrayView file);
};
