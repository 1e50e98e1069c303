#include "painting/CanvasMarking.h"

#include "painting/SkewRenderer.h"
#include "painting/SpriteLikeness.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Outlines this alike are the same object's: another object's, or another
// tile's, match far less (SpriteLikeness.h).
constexpr double recognised = 0.9;

} // namespace

QPoint CanvasMarking::secondTileOrigin() const
{
    // The next tile to the right stands 64 pixels across and 32 up a wall that
    // rises to the right, 32 down one that falls.
    return QPoint(tileOffset.x(), m_slopesDown ? tileOffset.y() : -tileOffset.y()) + m_correction;
}

void CanvasMarking::moveCursor(QPoint by)
{
    if (!m_firstPlaced)
        m_first += by;
    m_second += by;
}

std::optional<PaintingObject::Placement> CanvasMarking::placement() const
{
    const double t = skewFactor(skewAngle());
    const QPoint left = m_first.x() <= m_second.x() ? m_first : m_second;
    const QPoint right = m_first.x() <= m_second.x() ? m_second : m_first;
    const int span = right.x() - left.x();
    // The bottom edge's height over the top one at the left side, whichever
    // pair of opposite corners was marked.
    const double down = right.y() - left.y() + span * t;
    const int height = int(std::lround(std::abs(down)));
    if (span < 1 || height < 1)
        return std::nullopt;
    PaintingObject::Placement p;
    p.SkewAngle = skewAngle();
    p.SourceWidth = span;
    p.SourceHeight = height;
    p.DestinationX = left.x();
    p.DestinationY = down >= 0 ? left.y() : left.y() - height;
    return p;
}

std::optional<PaintingObject> CanvasMarking::object(const QString& name, const QString& firstFile,
                                                    const QString& secondFile) const
{
    const std::optional<PaintingObject::Placement> first = placement();
    if (!first)
        return std::nullopt;
    PaintingObject made;
    made.name = name;
    made.sources = {QSize(first->SourceWidth + 1, first->SourceHeight + 1)};
    made.sprites = {{firstFile, {*first}}};
    if (m_secondTile) {
        PaintingObject::Placement second = *first;
        second.DestinationX -= secondTileOrigin().x();
        second.DestinationY -= secondTileOrigin().y();
        made.sprites.push_back({secondFile, {second}});
    }
    return made;
}

QPolygon CanvasMarking::outline() const
{
    const std::optional<PaintingObject::Placement> p = placement();
    if (!p)
        return {};
    const double t = skewFactor(p->SkewAngle);
    const int left = p->DestinationX, right = left + p->SourceWidth;
    const int rise = int(std::lround(p->SourceWidth * t));
    return QPolygon({QPoint(left, p->DestinationY), QPoint(right, p->DestinationY - rise),
                     QPoint(right, p->DestinationY - rise + p->SourceHeight),
                     QPoint(left, p->DestinationY + p->SourceHeight)});
}

std::optional<CanvasMarking> CanvasMarking::propose(const QImage& sprite)
{
    // The outline of one of the objects the program knows, up to 2 pixels off:
    // the export of a clone of it, whose picture lies where that object's does.
    const SkewPlacement* found = nullptr;
    SpriteLikeness::Match best;
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
            const SpriteLikeness::Match match =
                SpriteLikeness::match(TemplateImages::sprite(record, d), sprite);
            if (match.likeness <= best.likeness)
                continue;
            best = match;
            for (const SkewPlacement& p : record.Placements)
                if (record.destinationIndex(p.Destination) == d) {
                    found = &p;
                    break;
                }
        }
    if (!found || best.likeness < recognised)
        return std::nullopt;
    CanvasMarking proposed;
    proposed.setSlopesDown(found->SkewAngle < 0);
    const QPoint topLeft(found->DestinationX, found->DestinationY);
    const int rise = int(std::lround(found->SourceWidth * skewFactor(found->SkewAngle)));
    proposed.setFirstCorner(topLeft + best.shift);
    proposed.setSecondCorner(topLeft + QPoint(found->SourceWidth, found->SourceHeight - rise) + best.shift);
    return proposed;
}
