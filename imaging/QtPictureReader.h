#pragma once

#include "imaging/DecodedPicture.h"
#include "imaging/PictureLoader.h"

#include <QSize>

// The formats Qt decodes for the program (BMP, PNG, GIF, WebP, TIFF), read the
// same way: the format named, so that no other plugin is asked; a size checked
// before anything is decoded; and the whole picture, shrunk by whole blocks as
// far as still covers atLeast before anything else goes over its pixels.
namespace QtPictureReader {

struct Format
{
    const char* userName; // "WebP"
    const char* qtName;   // "webp"
    const char* package;  // the Debian package with Qt's plugin for it; null: part of QtGui
    // The colour profile embedded in such a file, read from its bytes: Qt's
    // colour space refuses many a profile LittleCMS reads well, such as every
    // one that is not of the display class. Null: the format has none.
    QByteArray (*profile)(QByteArrayView file) = nullptr;
    // A reader of ours tried before Qt's, for files Qt decodes wrongly; a null
    // image from it leaves the file to Qt.
    QImage (*ownReader)(QByteArrayView file) = nullptr;
};

// Refuses the picture, naming the package to install, where Qt lacks its plugin.
void requirePlugin(const Format& format);

// Decodes the input with Qt's reader for the format. declaredBeyond is what the
// format's own check found the picture to cover, beyond what Qt's header says
// (a GIF's logical screen). Checks the plugin first; reads the colour profile.
// Throws PictureError for a size past the limits, and
// with Qt's reason for a picture Qt cannot decode.
DecodedPicture read(const PictureInput& input, const Format& format, QSize atLeast,
                    QSize declaredBeyond = {});

} // namespace QtPictureReader
