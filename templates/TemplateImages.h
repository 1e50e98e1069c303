#pragma once

#include "PaintingTemplate.h"

#include <QImage>
#include <QString>

// The built-in images: one default source image, one sprite per destination box
// and one chooser thumbnail per template, and the window icon. They are embedded
// in the program under :/assets/ with the file names below.
namespace TemplateImages {

QString sourceImageName(const PaintingTemplate& record);
QString spriteName(const PaintingTemplate& record, int destinationIndex);
QString thumbnailName(const PaintingTemplate& record);
QString windowIconName();

QString resourcePath(const QString& fileName);

// Reads a built-in image through the program's own image loading. A missing or
// unreadable built-in image is a fault of the build, reported by PictureError.
QImage load(const QString& fileName);

} // namespace TemplateImages
