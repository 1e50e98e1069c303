#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

// A picture kept whole, with copies of it halved again and again: any part of
// it is shown small from the copy that has just enough pixels, so that showing
// all of a large photo in a small box does not go over all of its pixels each
// time the crop moves.
class PicturePyramid
{
public:
    PicturePyramid() = default;
    // Halved until a copy would have fewer pixels than smallest in either
    // direction: nothing is shown smaller than that.
    PicturePyramid(const QImage& picture, QSize smallest);

    bool isNull() const { return m_levels.empty(); }
    QSize size() const { return isNull() ? QSize() : m_levels.front().size(); }
    const QImage& whole() const;

    // The region, in pixels of the whole picture, scaled smoothly to the size,
    // from the smallest copy that still has a pixel for each pixel shown.
    QImage render(QRect region, QSize size) const;

private:
    std::vector<QImage> m_levels; // the whole picture first, each after it half the one before
};
