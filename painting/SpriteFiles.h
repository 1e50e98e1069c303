#pragma once

#include "painting/Zoom.h"

#include <QString>
#include <QStringList>

// Where the outside tool puts the sprites of an export. It names a sprite
// OBJECT_ZOOM_VIEW_CHANNEL.bmp (Flowers_large_front_p.bmp) and writes them into
// the export folder, or, with its "Create Sub Directories" option, into folders
// of their own inside it.
namespace SpriteFiles {

// The name of the same sprite at another zoom: the last "_large_" of the file's
// name changed to "_medium_" or "_small_" (in the folder given, if any). Empty
// when the name has no zoom word.
QString zoomName(const QString& largeFile, Zoom zoom);

// Where the zoom's sprite of an export lies, given where its large one does:
// beside it, or in another folder beside that one's. Empty when it is not found.
QString findBeside(const QString& largeFile, Zoom zoom);

// Every file of this name in the export folder or a folder inside it, one level
// down, sorted.
QStringList findInExport(const QString& folder, const QString& fileName);

} // namespace SpriteFiles
