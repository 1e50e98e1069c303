#pragma once

#include <QSize>
#include <QString>

#include <array>

// The three zooms the game draws every object at. Each is exactly half the one
// before, and the floor tile keeps its 2:1 shape, so a wall slants, and a
// painting is sheared, the same way at every zoom.
enum class Zoom
{
    Large,
    Medium,
    Small
};

inline constexpr std::array<Zoom, 3> allZooms{Zoom::Large, Zoom::Medium, Zoom::Small};

// How many large pixels a pixel of the zoom stands for, each way: 1, 2 or 4.
inline constexpr int zoomFactor(Zoom zoom)
{
    return 1 << int(zoom);
}

// A sprite's frame at the zoom: 136 by 384, 68 by 192 or 34 by 96.
inline constexpr QSize zoomSpriteSize(Zoom zoom)
{
    return QSize(136 / zoomFactor(zoom), 384 / zoomFactor(zoom));
}

// The word the outside tool names the zoom's sprites by: Flowers_medium_front_p.bmp.
inline QString zoomWord(Zoom zoom)
{
    return zoom == Zoom::Large    ? QStringLiteral("large")
           : zoom == Zoom::Medium ? QStringLiteral("medium")
                                  : QStringLiteral("small");
}

// A box of the large zoom's size at this zoom, each side rounded up.
inline QSize atZoom(QSize large, Zoom zoom)
{
    const int f = zoomFactor(zoom);
    return QSize((large.width() + f - 1) / f, (large.height() + f - 1) / f);
}
