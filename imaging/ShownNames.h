#pragma once

#include <QString>

// A file's name, or a text read from a file, as a message shows it to the
// player. A name may hold anything its file system allows and an object file
// anything JSON allows: an escape sequence that clears a terminal or recolours
// what follows, a line break that starts a false message, a right-to-left
// override that shows "gpj.exe" as "exe.jpg". Shown, each such character is
// written out as its code instead, so what the player reads is what is there.
namespace ShownNames {

// The text with every control character (C0, DEL, C1), line and paragraph
// separator and bidirectional control written as \xHH or \uHHHH; any other
// character, of any script, as it is.
QString printable(const QString& text);

// A file's name as messages show it: the system's own separators (backslashes on
// Windows), and printable.
QString native(const QString& path);

} // namespace ShownNames
