#pragma once

#include "painting/ObjectPainting.h"

#include <QString>
#include <QStringList>

#include <optional>

class PaintingEditorWindow;
class QWidget;
class WindowRegistry;

// The object files of a player's own wall objects, as the windows use them:
// the ones saved or opened last, remembered between runs, newest first, and
// opening one in a painting editor.
namespace ObjectFiles {

inline constexpr int remembered = 6;

QStringList recent(const WindowRegistry& registry);
void remember(const WindowRegistry& registry, const QString& fileName);

// The object's editor, with the sprites that lie beside the object file opened
// in it; nothing, with a message naming the file and what is wrong with it,
// for a file that is no object, and nothing when an editor of the object as
// it was before is open with a painting the player chose to keep.
PaintingEditorWindow* open(WindowRegistry& registry, QWidget* asking, const QString& fileName);

// "Easelcraft Objects (*.json)", as the file dialogs take it.
QString filter();
// What opening takes: those, and the game's own object files.
QString openFilter();

// An object file of the game (an .iff, or one object of a .far archive) in
// the editor of the painting it was cloned from, as its sprites' labels say,
// painting into it; in the marking window when they name no painting of the
// program's. Nothing, with a message naming the file and what is wrong with
// it, for a file that is no such object.
QWidget* openGameObject(WindowRegistry& registry, QWidget* asking, const QString& fileName);
bool isGameObject(const QString& fileName);

// Which object of a .far archive: the player chooses when it holds more than
// one. Nothing when the player chose none; PictureError when the archive
// cannot be read or holds no object.
std::optional<QString> chooseArchiveObject(const WindowRegistry& registry, QWidget* asking,
                                           const QString& fileName);
// One of the object's frames drawn at the large zoom, chosen by its picture.
// Nothing when the player chose none.
std::optional<ObjectPainting::Frame> chooseFrame(const WindowRegistry& registry, QWidget* asking,
                                                 const ObjectPainting& painting, const QString& question);

} // namespace ObjectFiles
