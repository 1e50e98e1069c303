#pragma once

#include <QByteArrayView>
#include <QImage>

// A 16-bit BMP (5-5-5, 5-6-5 or other colour masks), read exactly: each channel
// is widened to 8 bits by repeating its top bits, so that full intensity is 255.
// Qt's own reader multiplies instead and tops out at 248. A null image for any
// BMP that is not a 16-bit one this reader knows, which Qt then reads; the caller
// has made sure the file holds every row it declares.
QImage readBmp16(QByteArrayView file);
