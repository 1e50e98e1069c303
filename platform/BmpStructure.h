#pragma once

#include <QByteArrayView>

// Whether a BMP file holds every row its header declares. Qt draws what it has of
// a BMP that stops short and calls it a success. Headers of a kind Qt itself
// refuses are left to Qt.
bool bmpLooksTruncated(QByteArrayView file);
