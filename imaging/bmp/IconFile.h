#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// The pictures of an ICO file, each with its transparency mask applied, read
// without Qt's ICO plugin: a desktop that lacks the plugin still shows the icon.
// Entries that cannot be read are left out; a file that is no icon gives none.
QList<QImage> readIconImages(const QByteArray& ico);
