#pragma once

#include <QByteArrayView>

// Whether a TIFF file ends before its first directory begins. Writers put the
// directory after the pixels, so a file cut short has lost it, and Qt then calls
// the header damaged. A picture whose directory is there but whose pixels stop
// short is refused by libtiff itself.
bool tiffLooksTruncated(QByteArrayView file);
