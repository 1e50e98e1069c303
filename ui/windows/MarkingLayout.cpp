#include "ui/windows/MarkingLayout.h"

#include "painting/Zoom.h"
#include "ui/toolkit/PictureBox.h"

#include <algorithm>

namespace {

constexpr int spriteFrameTop = 56;
constexpr int columnWidth = 164;

MarkingLayout at(int scale, QSize room, int scrollBarWidth)
{
    MarkingLayout layout;
    layout.scale = scale;
    const int border = 2 * PictureBox::sunkenBorderWidth;
    layout.tileBox = zoomSpriteSize(Zoom::Large) * scale + QSize(border, border);
    layout.secondTileLeft = layout.tileBox.width() + 4;
    layout.sheet = QSize(layout.secondTileLeft + layout.tileBox.width(), layout.tileBox.height());
    // Above the view the frame's caption, below it the frame's edge and the
    // window's margin.
    const int around = spriteFrameTop + 16 + 8 + 8;
    const int whole = around + layout.sheet.height();
    const int height =
        std::max(MarkingLayout::lowest, std::min(whole, room.height() - MarkingLayout::titleBarRoom));
    const int viewHeight = height - around;
    const bool scrolls = viewHeight < layout.sheet.height();
    layout.view = QRect(8, 16, layout.sheet.width() + (scrolls ? scrollBarWidth : 0), viewHeight);
    layout.spriteFrame = QRect(8, spriteFrameTop, layout.view.width() + 16, viewHeight + 16 + 8);
    layout.column = layout.spriteFrame.right() + 1 + 8;
    layout.columnWidth = columnWidth;
    layout.clientSize = QSize(layout.column + columnWidth + 8, height);
    return layout;
}

} // namespace

MarkingLayout MarkingLayout::of(QSize room, int scrollBarWidth)
{
    // Three times only where the whole sprite shows so: scrolled, the larger
    // picture would show less of the object than twice does.
    const MarkingLayout thrice = at(3, room, scrollBarWidth);
    if (thrice.clientSize.width() <= room.width() && thrice.view.height() >= thrice.sheet.height())
        return thrice;
    const MarkingLayout twice = at(2, room, scrollBarWidth);
    if (twice.clientSize.width() <= room.width())
        return twice;
    return at(1, room, scrollBarWidth);
}
