#pragma once

#include "painting/PaintingTemplate.h"
#include "painting/Zoom.h"

#include <QIcon>
#include <QImage>
#include <QString>

// The built-in images: one default source image, one sprite per destination box
// at each of the game's three zooms and one chooser thumbnail per template, and
// the window icon. They are embedded in the program under :/assets/ with the
// file names below.
//
// They are part of the program, so a built-in image that cannot be read is a
// fault of the build: the program stops at once with a message naming the file,
// instead of raising an error inside a window's action.
namespace TemplateImages {

QString sourceImageName(const PaintingTemplate& record);
QString spriteName(const PaintingTemplate& record, int destinationIndex, Zoom zoom = Zoom::Large);
QString thumbnailName(const PaintingTemplate& record);
QString windowIconName();

QString resourcePath(const QString& fileName);

// A built-in BMP.
QImage load(const QString& fileName);

// A player's own object has no built-in images: a blank picture of its first
// source box's size, and sprites of nothing but the key colour.
QImage sourceImage(const PaintingTemplate& record);
QImage sprite(const PaintingTemplate& record, int destinationIndex, Zoom zoom = Zoom::Large);
QImage thumbnail(const PaintingTemplate& record);

// The icon's 32 by 32 picture, its transparent pixels transparent, and the icon
// with both of its pictures for title bars.
QImage windowIconImage();
QIcon windowIcon();

} // namespace TemplateImages
