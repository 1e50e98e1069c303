#pragma once

#include <QString>
#include <QStringList>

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

} // namespace ObjectFiles
