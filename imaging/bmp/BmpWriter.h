#pragma once

#include <QByteArray>
#include <QImage>

// An uncompressed 24-bit BMP: 14-byte file header, 40-byte information header, no
// palette, rows bottom-up padded to four bytes. Every reader, the outside tool's
// included, takes this plainest form of the format.
QByteArray encodeBmp24(const QImage& image);
