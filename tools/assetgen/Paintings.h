#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The flat paintings: each template's default source image, drawn at its size,
// and the two other flower paintings of the Flowers sprite.
namespace Paintings {

QImage draw(const QString& name, QSize size);

inline const QString sunflowers = QStringLiteral("flowers-sunflowers");
inline const QString tulips = QStringLiteral("flowers-tulips");

} // namespace Paintings
