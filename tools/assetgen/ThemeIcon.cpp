#include "tools/assetgen/ThemeIcon.h"

#include "tools/assetgen/BitmapFiles.h"
#include "tools/assetgen/WindowIcon.h"

#include <stdexcept>

namespace ThemeIcon {

QList<int> sizes()
{
    return {16, 22, 24, 32, 48, 64, 128, 256};
}

Layout layoutFor(int size)
{
    // The 32 art is tried first, so that when both fill the same square (64 is
    // 32 twice or 16 four times) the one with more detail is drawn. Drawing the
    // art again at 48 or 24 would mean new art: its strokes are placed by hand.
    Layout best{0, 0, 0};
    for (const int art : {32, 16}) {
        const int factor = size / art;
        if (factor >= 1 && art * factor > best.artSize * best.factor)
            best = Layout{art, factor, 0};
    }
    if (best.factor == 0)
        throw std::invalid_argument("an icon smaller than 16 pixels");
    best.margin = (size - best.artSize * best.factor) / 2;
    return best;
}

QList<QList<int>> indices(int size)
{
    const Layout layout = layoutFor(size);
    const IconPixels art = iconPixels(layout.artSize);
    QList<QList<int>> rows(size, QList<int>(size, -1));
    for (int y = 0; y < layout.artSize * layout.factor; ++y)
        for (int x = 0; x < layout.artSize * layout.factor; ++x)
            rows[layout.margin + y][layout.margin + x] = art[y / layout.factor][x / layout.factor];
    return rows;
}

QImage draw(int size)
{
    const QList<QList<int>> rows = indices(size);
    const QList<QRgb>& colours = BitmapFiles::standardPalette();
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (rows[y][x] >= 0)
                icon.setPixel(x, y, colours[rows[y][x]]);
    return icon;
}

} // namespace ThemeIcon
