#pragma once

#include <QByteArrayView>
#include <QImage>

// The plain kinds of BMP the program's own pictures are stored in: 1, 4 or 8 bits
// a pixel through a palette, uncompressed or RLE8, and 24 bits a pixel. Reading
// them here spares the program Qt's image reader, which looks over every image
// plugin on the system the first time it reads anything (some milliseconds at
// every start). A null image for anything else, or for a file cut short.
QImage readPlainBmp(QByteArrayView file);
