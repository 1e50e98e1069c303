/*
 * Scores how closely a player's sprite matches a built-in one by the overlap of the pixels each
 * object covers, every pixel but the key yellow. It tries small shifts of the player's sprite and
 * keeps the best. looksLikePart uses the score from of to tell which of several built-in parts a
 * sprite is.
 */
#include "painting/SpriteLikeness.h"

#include "painting/SpriteKey.h"

#include <algorithm>
#include <vector>

namespace {

// With shifts of up to 2 pixels each way, 25 offsets are tried.
constexpr int maxShift = 2;

// Which pixels the object covers, row after row.
std::vector<bool> outline(const QImage& sprite)
{
    const QImage pixels = sprite.convertToFormat(QImage::Format_RGB32);
    std::vector<bool> covered(size_t(pixels.width()) * size_t(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            covered[size_t(y) * size_t(pixels.width()) + size_t(x)] = !SpriteKey::is(line[x]);
    }
    return covered;
}

} // namespace

SpriteLikeness::Match SpriteLikeness::match(const QImage& builtIn, const QImage& own)
{
    if (builtIn.size() != own.size() || builtIn.isNull())
        return {};
    const int width = builtIn.width(), height = builtIn.height();
    const std::vector<bool> ours = outline(builtIn), theirs = outline(own);
    const auto at = [width, height](const std::vector<bool>& covered, int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && covered[size_t(y) * size_t(width) + size_t(x)];
    };
    Match best;
    for (int dy = -maxShift; dy <= maxShift; ++dy)
        for (int dx = -maxShift; dx <= maxShift; ++dx) {
            qint64 both = 0, either = 0;
            // Every pixel of either outline, the player's moved by (dx, dy).
            for (int y = -maxShift; y < height + maxShift; ++y)
                for (int x = -maxShift; x < width + maxShift; ++x) {
                    const bool a = at(ours, x, y), b = at(theirs, x - dx, y - dy);
                    both += a && b;
                    either += a || b;
                }
            // This is covered-by-both over covered-by-either: 30 and 50 give 0.6. The strict test
            // keeps the first of equal offsets, and the point stored is the negated shift.
            if (either > 0 && double(both) / double(either) > best.likeness)
                best = {double(both) / double(either), QPoint(-dx, -dy)};
        }
    return best;
}

bool SpriteLikeness::looksLikePart(const std::vector<QImage>& parts, int part, const QImage& own)
{
    const double likeness = of(parts[size_t(part)], own);
    if (likeness < alike)
        return false;
    for (int other = 0; other < int(parts.size()); ++other)
        if (other != part && of(parts[size_t(other)], own) > likeness)
            return false;
    return true;
}
