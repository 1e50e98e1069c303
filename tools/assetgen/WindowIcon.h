#pragma once

#include <QList>

// The window icon: a paint pot holding brushes and a pencil, as rows of indices
// into the standard 16-colour palette, -1 where it is transparent.
using IconPixels = QList<QList<int>>;
IconPixels iconPixels(int size); // 32 or 16
