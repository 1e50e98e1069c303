/*
 * Builds the halved copies once, then for each render picks the copy nearest the shown size and
 * scales only the crop of it. Example: a 1000x600 picture with smallest 100x100 keeps 1000x600,
 * 500x300 and 250x150, because the next halving's 75 rows fall below 100.
 */
#include "painting/PicturePyramid.h"

#include <algorithm>

PicturePyramid::PicturePyramid(const QImage& picture, QSize smallest)
{
    if (picture.isNull())
        return;
    m_levels.push_back(picture);
    for (;;) {
        const QImage& last = m_levels.back();
        const QSize half(last.width() / 2, last.height() / 2);
        if (half.width() < std::max(smallest.width(), 1) || half.height() < std::max(smallest.height(), 1))
            break;
        m_levels.push_back(last.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

const QImage& PicturePyramid::whole() const
{
    static const QImage none;
    return isNull() ? none : m_levels.front();
}

QImage PicturePyramid::render(QRect region, QSize size) const
{
    region &= QRect(QPoint(), this->size());
    if (region.isEmpty() || size.isEmpty())
        return {};
    size_t level = 0;
    // A 400-wide region shown 90 wide climbs to level 2 (100 wide), since level 3 would give 50.
    while (level + 1 < m_levels.size() && (region.width() >> (level + 1)) >= size.width() &&
           (region.height() >> (level + 1)) >= size.height())
        ++level;
    const QImage& copy = m_levels[level];
    // The region in the copy's pixels, its edges rounded outwards.
    const int shift = int(level);
    const QRect part = QRect(QPoint(region.left() >> shift, region.top() >> shift),
                             QPoint(region.right() >> shift, region.bottom() >> shift)) &
                       copy.rect();
    return copy.copy(part).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
