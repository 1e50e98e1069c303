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
// name changed to "_medium_" or "_small_" (in the folder given, if any). A name
// without the zoom word is the large sprite's alone: no smaller one follows.
QString zoomName(const QString& largeFile, Zoom zoom);

// Where the zoom's sprite of an export may lie, given where its large one does:
// beside it first, then in the other folders beside that one's folder, where
// the outside tool's "Create Sub Directories" puts each sprite. A file of that
// name in a folder beside may belong to another export: the caller takes the
// first that matches the large sprite.
QStringList findBeside(const QString& largeFile, Zoom zoom);

// Every file of this name in the export folder or a folder inside it, one level
// down, sorted.
QStringList findInExport(const QString& folder, const QString& fileName);

} // namespace SpriteFiles
