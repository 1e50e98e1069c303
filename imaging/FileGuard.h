#pragma once

#include <QString>

#include <memory>

class QFile;

// Every file from outside is read, and every file the program writes is
// written, through here: a name may stand for something other than a file. A
// named pipe with no writer blocks whoever opens it for good, a device such as
// /dev/zero never ends, and a link leads wherever its maker wanted, /etc/passwd
// as well as a sprite. Each refusal throws PictureError with a reason a player
// can read, naming no file: the caller knows which it was.
namespace FileGuard {

// A plain file, or a link to one, opened for reading. A folder, a pipe, a device
// or a socket is refused, and never waited on: on Unix the file is opened
// without blocking and what was opened is checked, so that a pipe put in the
// file's place after the first look is refused too.
std::unique_ptr<QFile> openToRead(const QString& fileName);

// What stands where a file is about to be written.
enum class Target
{
    Nothing,   // the name is free (or its folder cannot be looked into: writing says why)
    PlainFile, // a file of its own, to be replaced
    Link       // a link, to be replaced itself: the file it leads to is never written
};

// The one check made before any file is written: a folder, a device, a pipe or
// a socket of that name is refused, and a link leading to one too; a plain
// file or a link (to a file, or to nothing) is said so.
Target writeTarget(const QString& fileName);

// A plain file opened to be written over where it stands, for a folder that
// takes no new file: not emptied, never through a link, never waited on.
// Unix alone writes so; elsewhere it is refused.
std::unique_ptr<QFile> openInPlace(const QString& fileName);

} // namespace FileGuard
