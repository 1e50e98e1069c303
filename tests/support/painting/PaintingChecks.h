#pragma once

#include "tests/support/TestSupport.h"

#include "painting/PaintingSession.h"
#include "painting/PaintingTemplate.h"
#include "painting/SkewRenderer.h"
#include "painting/TemplateImages.h"
#include "painting/Zoom.h"

#include <QMap>
#include <QPainter>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSet>

#include <algorithm>
#include <cmath>

// Fixtures and checks for what painting does, worked out apart from the
// program's own renderer so that they can catch its faults.
namespace PaintingChecks {

// Every sprite pixel a placement writes, found by running it over a blank sprite.
inline QSet<QPair<int, int>> canvasPixels(const PaintingTemplate& record, const SkewPlacement& placement)
{
    const SourceBox* box = record.sourceBox(placement.Source);
    QImage white(box->Width, box->Height, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage black(136, 384, QImage::Format_RGB32);
    black.fill(Qt::black);
    PictureImage sprite(black);
    SkewPicBox(PictureImage(white), sprite, placement.SkewAngle, placement.SourceX, placement.SourceY,
               placement.SourceWidth, placement.SourceHeight, placement.DestinationX, placement.DestinationY);
    QSet<QPair<int, int>> pixels;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 136; ++x)
            if (sprite.GetPixel(x, y) != 0)
                pixels.insert({x, y});
    return pixels;
}

// The colour of source pixel (x, y) in the fixture photo: every pixel of the
// largest box has its own.
inline QRgb fixtureColour(int x, int y)
{
    return qRgb(x * 2, y, 200);
}

// A photo twice the box's size in each direction, each box pixel a 2 by 2 block,
// so that stretching it into the box gives exactly fixtureColour.
inline QImage doubledFixture(QSize box)
{
    QImage photo(box * 2, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, fixtureColour(x / 2, y / 2));
    return photo;
}

// A sprite as the outside tool may export it for this painting: the object of
// the built-in sprite, all of it in another colour than ours, and the yellow key
// around it, so that it has the outline of the painting's own.
inline QImage exportedSprite(const PaintingTemplate& record, int destinationIndex, QRgb colour,
                             Zoom zoom = Zoom::Large)
{
    QImage sprite =
        TemplateImages::sprite(record, destinationIndex, zoom).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < sprite.height(); ++y)
        for (int x = 0; x < sprite.width(); ++x)
            if (sprite.pixel(x, y) != qRgb(255, 255, 0))
                sprite.setPixel(x, y, colour);
    return sprite;
}

// A photo with four coloured quarters and a diagonal, so that any misplaced,
// mirrored or flipped pixel shows.
inline QImage testPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 200, 30));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 30, 220));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(240, 240, 240));
    painter.setPen(QPen(QColor(10, 10, 10), width / 20.0));
    painter.drawLine(0, 0, width, height);
    return photo;
}

// Three upright bands, red, green and blue: a landscape photo whose middle third
// alone is green, so that a crop shows which part it kept.
inline QImage threeBands(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.fillRect(0, 0, width / 3, height, qRgb(255, 0, 0));
    painter.fillRect(width / 3, 0, width / 3, height, qRgb(0, 255, 0));
    painter.fillRect(2 * width / 3, 0, width - 2 * width / 3, height, qRgb(0, 0, 255));
    return photo;
}

// Where a sheared source pixel lands, worked out from the shear factor of 27
// degrees as the game's tool computes it (0.5095249404595796) and rounding to the
// nearest row, not with the program's renderer.
inline QPoint landing(const SkewPlacement& p, int x, int y)
{
    const double t = p.SkewAngle > 0 ? 0.5095249404595796 : -0.5095249404595796;
    const float row = float(double(p.DestinationY - p.SourceY) + (double(y) - double(x) * t));
    return {p.DestinationX - p.SourceX + x, int(std::floor(double(row) + 0.5))};
}

// The first sprite pixel that does not show the source pixel landing on it, or
// nothing when the painting is where it belongs. Source boxes without their own
// picture in `sources` show `fallback`.
inline QString paintingMismatch(const PaintingSession& session, const QMap<QString, QImage>& sources,
                                const QImage& fallback)
{
    const PaintingTemplate& record = session.record();
    int checked = 0;
    for (const SkewPlacement& p : record.Placements) {
        const QImage source = sources.value(QLatin1String(p.Source), fallback);
        const QImage sprite = session.destination(record.destinationIndex(p.Destination)).Image();
        for (int x = p.SourceX; x <= p.SourceX + p.SourceWidth; ++x)
            for (int y = p.SourceY; y <= p.SourceY + p.SourceHeight; ++y) {
                const QPoint at = landing(p, x, y);
                if (!sprite.rect().contains(at))
                    continue;
                if (sprite.pixel(at) != source.pixel(x, y))
                    return QStringLiteral("%1: source %2, %3 does not show at %4, %5")
                        .arg(QLatin1String(p.Destination))
                        .arg(x)
                        .arg(y)
                        .arg(at.x())
                        .arg(at.y());
                ++checked;
            }
    }
    return checked > 0 ? QString() : QStringLiteral("no pixel landed on a sprite");
}

// The pixels of a sprite that the template's placements write, found with the
// shear worked out above, not with the program's renderer.
inline QSet<QPair<int, int>> canvasOf(const PaintingTemplate& record, int destination)
{
    QSet<QPair<int, int>> pixels;
    for (const SkewPlacement& p : record.Placements) {
        if (record.destinationIndex(p.Destination) != destination)
            continue;
        for (int x = p.SourceX; x <= p.SourceX + p.SourceWidth; ++x)
            for (int y = p.SourceY; y <= p.SourceY + p.SourceHeight; ++y)
                if (const QPoint at = landing(p, x, y); QRect(0, 0, 136, 384).contains(at))
                    pixels.insert({at.x(), at.y()});
    }
    return pixels;
}

// The pixels of a sprite at a smaller zoom that show the painting, when the
// game draws that zoom's object shifted from half (a quarter) its large place:
// each pixel whose square of large pixels (2 by 2, 4 by 4), moved by the shift,
// holds a pixel of the large canvas. The large canvas is followed past the
// large sprite's edges: at a seam it goes on into the other tile, and that part
// comes into view when the object is shifted toward the seam. Worked out with
// the shear above, not with the program's renderer.
inline QSet<QPair<int, int>> zoomCanvasOf(const PaintingTemplate& record, int destination, Zoom zoom,
                                          QPoint shift)
{
    const double f = zoomFactor(zoom);
    const QRect sprite(QPoint(), zoomSpriteSize(zoom));
    QSet<QPair<int, int>> pixels;
    for (const SkewPlacement& p : record.Placements) {
        if (record.destinationIndex(p.Destination) != destination)
            continue;
        const SourceBox* box = record.sourceBox(p.Source);
        // A source position outside the box draws nothing.
        for (int x = std::max(p.SourceX, 0); x <= p.SourceX + p.SourceWidth && x < box->Width; ++x)
            for (int y = std::max(p.SourceY, 0); y <= p.SourceY + p.SourceHeight && y < box->Height; ++y) {
                const QPoint at = landing(p, x, y);
                const QPoint zoomed(int(std::floor(at.x() / f)) + shift.x(),
                                    int(std::floor(at.y() / f)) + shift.y());
                if (sprite.contains(zoomed))
                    pixels.insert({zoomed.x(), zoomed.y()});
            }
    }
    return pixels;
}

inline QList<QPair<int, int>> changedPixels(const QImage& before, const QImage& after)
{
    QList<QPair<int, int>> changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed << QPair<int, int>{x, y};
    return changed;
}

} // namespace PaintingChecks
