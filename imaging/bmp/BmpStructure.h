#pragma once

#include <QByteArrayView>
#include <QSize>

// Whether a BMP file holds every row its header declares. Qt draws what it has of
// a BMP that stops short and calls it a success. Headers of a kind Qt itself
// refuses are left to Qt.
bool bmpLooksTruncated(QByteArrayView file);

// The width and height a BMP's header declares, rows counted whichever way they
// run; an empty size when the header is of no kind known here. Qt calls the
// header of a picture above 16384 by 16384 pixels damaged, which says nothing of
// why it will not open.
QSize bmpDeclaredSize(QByteArrayView file);
