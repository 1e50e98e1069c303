#pragma once

#include "painting/Zoom.h"

#include <QString>
#include <QStringList>

#include <array>

// Where the outside tool puts the sprites of an export. It names a sprite
// OBJECT_ZOOM_VIEW_CHANNEL.bmp (Flowers_large_front_p.bmp) and writes them into
// the export folder, or, with its "Create Sub Directories" option, into folders
// of their own inside it, named by their zoom (large, medium, small).
namespace SpriteFiles {

// The name of the same sprite at another zoom: the last "_large_" of the file's
// name changed to "_medium_" or "_small_" (in the folder given, if any). A name
// without the zoom word is the large sprite's alone: no smaller one follows.
QString zoomName(const QString& largeFile, Zoom zoom);

// What an export holds of one object's sprite, at each zoom: everything by the
// zoom's name where the outside tool puts it, in the order find looks. One
// entry is the sprite (or something else by its name, a folder or a pipe,
// that the reading refuses with its reason), none a zoom not exported, more
// than one for the player to settle.
struct Export
{
    std::array<QStringList, allZooms.size()> found;

    const QStringList& at(Zoom zoom) const { return found[size_t(zoom)]; }
};

// Where the export of the large sprite largeFile names put its sprites.
//
// The large one lies at largeFile itself, or, when nothing is there, in a
// folder inside its folder, as "Create Sub Directories" puts it.
//
// The smaller ones are looked for once one large sprite is found: beside it,
// and in the folder beside its own that is named as the export names that
// zoom's folder, its own folder's name with the word "large" in it changed to
// the zoom's word (large to medium, "Castle large" to "Castle small", in the
// same case). Files of their names anywhere else are another export's, and are
// never taken: a folder beside of another name, or one without "large".
Export find(const QString& largeFile);

} // namespace SpriteFiles
