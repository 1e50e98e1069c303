#include "imaging/colour/PaletteChoice.h"

#include "imaging/Cores.h"
#include "imaging/PictureError.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <limits>

namespace {

using Rgb = std::array<int, 3>;

// Beyond this many pixels in all, a histogram's sums of squared sums could pass
// 63 bits. Sprites hold some 70 000.
constexpr qint64 mostPixels = qint64(1) << 23;

Rgb channels(QRgb colour)
{
    return {qRed(colour), qGreen(colour), qBlue(colour)};
}

QRgb opaque(const Rgb& colour)
{
    return qRgb(colour[0], colour[1], colour[2]);
}

int squaredDistance(const Rgb& a, const Rgb& b)
{
    const int red = a[0] - b[0], green = a[1] - b[1], blue = a[2] - b[2];
    return red * red + green * green + blue * blue;
}

// A distinct colour and how many pixels have it.
struct Point
{
    Rgb rgb;
    qint64 weight;
};

// The Free colours as the search for entries sees them: those alike in all
// but their two lowest bits on every channel as one, at their weighted mean,
// in the same order. A photo's colours come to a third as many or fewer; the
// entries found stand within a level or two of where all of them would put
// them, and every pixel still goes to the entry nearest its own colour.
std::vector<Point> coarse(const std::vector<Point>& points)
{
    constexpr int dropped = 2;
    std::vector<std::pair<int, const Point*>> keyed;
    keyed.reserve(points.size());
    for (const Point& point : points)
        keyed.push_back({((point.rgb[0] >> dropped) << 16) | ((point.rgb[1] >> dropped) << 8) | (point.rgb[2] >> dropped),
                         &point});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Point> merged;
    for (size_t at = 0; at < keyed.size();) {
        qint64 weight = 0;
        std::array<qint64, 3> sums{};
        size_t end = at;
        for (; end < keyed.size() && keyed[end].first == keyed[at].first; ++end) {
            weight += keyed[end].second->weight;
            for (size_t c = 0; c < 3; ++c)
                sums[c] += qint64(keyed[end].second->rgb[c]) * keyed[end].second->weight;
        }
        Point point{{}, weight};
        for (size_t c = 0; c < 3; ++c)
            point.rgb[c] = int((sums[c] + weight / 2) / weight);
        merged.push_back(point);
        at = end;
    }
    return merged;
}

// The distinct colours of a list, ordered by their 24-bit value, so that
// everything after depends on the colours alone and not on where they stood.
std::vector<Point> histogram(std::vector<QRgb>& colours)
{
    std::sort(colours.begin(), colours.end());
    std::vector<Point> points;
    for (size_t i = 0; i < colours.size();) {
        size_t end = i + 1;
        while (end < colours.size() && colours[end] == colours[i])
            ++end;
        points.push_back({channels(colours[i]), qint64(end - i)});
        i = end;
    }
    return points;
}

// Where a colour stands in a histogram made by histogram().
size_t pointOf(const std::vector<Point>& points, QRgb colour)
{
    const Rgb wanted = channels(colour);
    const auto found = std::lower_bound(points.begin(), points.end(), wanted,
                                        [](const Point& point, const Rgb& rgb) { return point.rgb < rgb; });
    return size_t(found - points.begin());
}

// Sums over weighted colours, from which the squared error about their mean
// follows without a second pass.
struct Moments
{
    qint64 weight = 0;
    std::array<qint64, 3> sum{};
    qint64 squares = 0;

    void add(const Rgb& rgb, qint64 count)
    {
        weight += count;
        for (int c = 0; c < 3; ++c) {
            sum[c] += count * rgb[c];
            squares += count * rgb[c] * rgb[c];
        }
    }
    void add(const Moments& other)
    {
        weight += other.weight;
        for (int c = 0; c < 3; ++c)
            sum[c] += other.sum[c];
        squares += other.squares;
    }
    // Sum over channels of sum^2 / weight: the larger, the smaller the error.
    qint64 concentration() const
    {
        qint64 total = 0;
        for (int c = 0; c < 3; ++c)
            total += sum[c] * sum[c] / weight;
        return total;
    }
    qint64 error() const { return weight == 0 ? 0 : squares - concentration(); }
    Rgb mean() const
    {
        Rgb rgb;
        for (int c = 0; c < 3; ++c)
            rgb[c] = int((sum[c] + weight / 2) / weight);
        return rgb;
    }
};

// The nearest of a set of colours by squared distance, ties to the lower id. The
// set is walked outward from the query's brightness (the sum of its channels):
// a colour whose sum differs by s lies at least s^2 / 3 away, so once that passes
// the best so far nothing further can be nearer, and a few entries of 256 are seen.
class NearestColour
{
public:
    // Squared distance, or the sum of the channels' distances.
    enum class Metric
    {
        Squared,
        Absolute,
    };

    void reset(const std::vector<Rgb>& colours, const std::vector<int>& ids, Metric metric = Metric::Squared)
    {
        m_metric = metric;
        m_entries.clear();
        m_colourOf.clear();
        for (size_t i = 0; i < colours.size(); ++i) {
            const Rgb& rgb = colours[i];
            m_entries.push_back({rgb[0] + rgb[1] + rgb[2], rgb, ids[i]});
            if (m_colourOf.size() <= size_t(ids[i]))
                m_colourOf.resize(size_t(ids[i]) + 1);
            m_colourOf[size_t(ids[i])] = rgb;
        }
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.sum != b.sum ? a.sum < b.sum : a.id < b.id;
        });
    }

    // Of the entries within reach on every channel (all of them when reach is
    // 255); -1 when there is none. A guess (an entry's id, as the one found last
    // time for this colour) only makes the walk shorter: the answer is the same.
    int find(const Rgb& rgb, int reach = 255, int guess = -1) const
    {
        const int sum = rgb[0] + rgb[1] + rgb[2];
        const auto start = std::lower_bound(m_entries.begin(), m_entries.end(), sum,
                                            [](const Entry& e, int value) { return e.sum < value; });
        int best = INT_MAX;
        int bestId = -1;
        if (guess >= 0 && reach == 255) {
            best = distanceBetween(rgb, m_colourOf[size_t(guess)]);
            bestId = guess;
        }
        const auto consider = [&](const Entry& e) {
            const int red = e.rgb[0] - rgb[0], green = e.rgb[1] - rgb[1], blue = e.rgb[2] - rgb[2];
            if (std::abs(red) > reach || std::abs(green) > reach || std::abs(blue) > reach)
                return;
            const int distance = m_metric == Metric::Squared
                                     ? red * red + green * green + blue * blue
                                     : std::abs(red) + std::abs(green) + std::abs(blue);
            if (distance < best || (distance == best && e.id < bestId)) {
                best = distance;
                bestId = e.id;
            }
        };
        // Ties must still be seen, hence > and not >=.
        const auto beyond = [&](const Entry& e) {
            const int step = std::abs(e.sum - sum);
            return step > 3 * reach || (best < INT_MAX && (m_metric == Metric::Squared ? step * step > 3 * best
                                                                                        : step > best));
        };
        for (auto up = start; up != m_entries.end() && !beyond(*up); ++up)
            consider(*up);
        for (auto down = start; down != m_entries.begin() && !beyond(*(down - 1)); --down)
            consider(*(down - 1));
        return bestId;
    }

    int distanceBetween(const Rgb& a, const Rgb& b) const
    {
        return m_metric == Metric::Squared ? squaredDistance(a, b)
                                           : std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }

private:
    struct Entry
    {
        int sum;
        Rgb rgb;
        int id;
    };
    std::vector<Entry> m_entries;
    std::vector<Rgb> m_colourOf; // by id
    Metric m_metric = Metric::Squared;
};

// Kept colours gathered into as few entries as a merge distance allows, cheapest
// merges first: a merge costs the growth of the squared error of the pixels it
// moves, so rare shades go before common ones. A group's colours never span more
// than twice the distance on a channel, so that one colour lies within the
// distance of them all.
class KeptGroups
{
public:
    explicit KeptGroups(const std::vector<Point>& kept)
    {
        for (const Point& point : kept) {
            Group group{point.rgb, point.rgb, {}, true};
            group.moments.add(point.rgb, point.weight);
            m_groups.push_back(group);
        }
        m_alive = int(m_groups.size());
    }

    int count() const { return m_alive; }

    // Merges until at most target groups are left, and on while a merge costs
    // no more than worth(count()): what the entry it frees is worth elsewhere,
    // in the same units (pixels times squared levels). Stops when no two may merge.
    template <typename Worth> void merge(int distance, int target, const Worth& worth)
    {
        std::vector<Partner> best(m_groups.size());
        for (size_t i = 0; i < m_groups.size(); ++i)
            best[i] = bestPartner(i, distance);
        for (;;) {
            int i = -1;
            for (size_t k = 0; k < m_groups.size(); ++k)
                if (m_groups[k].alive && best[k].group >= 0 && (i < 0 || best[k].cost < best[size_t(i)].cost))
                    i = int(k);
            if (i < 0 || (m_alive <= target && best[size_t(i)].cost > worth(m_alive)))
                return;
            const int j = best[size_t(i)].group;
            Group& into = m_groups[size_t(i)];
            Group& from = m_groups[size_t(j)];
            for (int c = 0; c < 3; ++c) {
                into.low[c] = std::min(into.low[c], from.low[c]);
                into.high[c] = std::max(into.high[c], from.high[c]);
            }
            into.moments.add(from.moments);
            from.alive = false;
            --m_alive;
            for (size_t k = 0; k < m_groups.size(); ++k) {
                if (!m_groups[k].alive)
                    continue;
                if (int(k) == i || best[k].group == i || best[k].group == j) {
                    best[k] = bestPartner(k, distance);
                } else if (mayMerge(k, size_t(i), distance)) {
                    const qint64 cost = mergeCost(k, size_t(i));
                    if (cost < best[k].cost || (cost == best[k].cost && i < best[k].group))
                        best[k] = {cost, i};
                }
            }
        }
    }

    // Each group's colour: its pixels' mean, moved as little as needed to lie
    // within distance of every colour in it.
    std::vector<Rgb> colours(int distance) const
    {
        std::vector<Rgb> result;
        for (const Group& group : m_groups) {
            if (!group.alive)
                continue;
            Rgb rgb = group.moments.mean();
            for (int c = 0; c < 3; ++c)
                rgb[c] = std::clamp(rgb[c], group.high[c] - distance, group.low[c] + distance);
            result.push_back(rgb);
        }
        return result;
    }

private:
    struct Group
    {
        Rgb low, high;
        Moments moments;
        bool alive;
    };
    struct Partner
    {
        qint64 cost = std::numeric_limits<qint64>::max();
        int group = -1;
    };

    bool mayMerge(size_t a, size_t b, int distance) const
    {
        for (int c = 0; c < 3; ++c) {
            const int low = std::min(m_groups[a].low[c], m_groups[b].low[c]);
            const int high = std::max(m_groups[a].high[c], m_groups[b].high[c]);
            if (high - low > 2 * distance)
                return false;
        }
        return true;
    }
    qint64 mergeCost(size_t a, size_t b) const
    {
        Moments merged = m_groups[a].moments;
        merged.add(m_groups[b].moments);
        return merged.error() - m_groups[a].moments.error() - m_groups[b].moments.error();
    }
    Partner bestPartner(size_t a, int distance) const
    {
        Partner best;
        for (size_t b = 0; b < m_groups.size(); ++b) {
            if (b == a || !m_groups[b].alive || !mayMerge(a, b, distance))
                continue;
            const qint64 cost = mergeCost(a, b);
            if (cost < best.cost)
                best = {cost, int(b)};
        }
        return best;
    }

    std::vector<Group> m_groups;
    int m_alive = 0;
};

// First colours for count entries: the histogram cut in two again and again,
// always the part of largest squared error, across its widest channel where the
// two halves' errors add up least (Wu's greedy split, on the distinct colours
// rather than on a grid).
// What a split gives at every count up to the one asked for, as the greedy
// split's first n colours are the same whatever count it goes on to.
struct SplitStages
{
    // colours[n - 1]: the n colours of n parts.
    std::vector<std::vector<Rgb>> colours;
    // How much each cut lowered the squared error (pixels times squared levels):
    // gains[n] is what an (n + 2)th colour is worth.
    std::vector<qint64> gains;
};

SplitStages splitColours(std::vector<Point> points, int count)
{
    SplitStages stages;
    struct Part
    {
        size_t begin, end;
        Moments moments;
    };
    std::vector<Part> parts;
    if (points.empty() || count <= 0)
        return stages;
    Moments all;
    for (const Point& point : points)
        all.add(point.rgb, point.weight);
    parts.push_back({0, points.size(), all});
    std::vector<Rgb> means{all.mean()};
    stages.colours.push_back(means);
    while (int(parts.size()) < count) {
        size_t worst = 0;
        for (size_t p = 1; p < parts.size(); ++p)
            if (parts[p].moments.error() > parts[worst].moments.error())
                worst = p;
        Part& part = parts[worst];
        if (part.moments.error() == 0)
            break;
        int axis = 0;
        qint64 widest = -1;
        for (int c = 0; c < 3; ++c) {
            qint64 squares = 0;
            for (size_t i = part.begin; i < part.end; ++i)
                squares += points[i].weight * points[i].rgb[c] * points[i].rgb[c];
            const qint64 spread = squares - part.moments.sum[c] * part.moments.sum[c] / part.moments.weight;
            if (spread > widest) {
                widest = spread;
                axis = c;
            }
        }
        const auto first = points.begin() + qint64(part.begin);
        const auto last = points.begin() + qint64(part.end);
        std::sort(first, last, [axis](const Point& a, const Point& b) {
            return a.rgb[axis] != b.rgb[axis] ? a.rgb[axis] < b.rgb[axis] : a.rgb < b.rgb;
        });
        Moments low;
        Moments bestLow;
        size_t cut = part.begin;
        qint64 bestConcentration = -1;
        for (size_t i = part.begin; i + 1 < part.end; ++i) {
            low.add(points[i].rgb, points[i].weight);
            // Cut only between different values, so that each half is a box.
            if (points[i].rgb[axis] == points[i + 1].rgb[axis])
                continue;
            Moments high = part.moments;
            high.weight -= low.weight;
            high.squares -= low.squares;
            for (int c = 0; c < 3; ++c)
                high.sum[c] -= low.sum[c];
            const qint64 concentration = low.concentration() + high.concentration();
            if (concentration > bestConcentration) {
                bestConcentration = concentration;
                bestLow = low;
                cut = i + 1;
            }
        }
        Moments high = part.moments;
        high.weight -= bestLow.weight;
        high.squares -= bestLow.squares;
        for (int c = 0; c < 3; ++c)
            high.sum[c] -= bestLow.sum[c];
        stages.gains.push_back(part.moments.error() - bestLow.error() - high.error());
        const Part upper{cut, part.end, high};
        part.end = cut;
        part.moments = bestLow;
        means[worst] = bestLow.mean();
        means.push_back(high.mean());
        parts.push_back(upper);
        stages.colours.push_back(means);
    }
    return stages;
}

// Lloyd's iterations over the Free histogram: each colour goes to its nearest
// entry, each Free entry moves to the mean of its colours (by squared distance)
// or to their median on each channel (by absolute distance), until none moves
// or the rounds run out. Kept entries take
// Free colours too but never move, as their own pixels hold them in place. An
// entry left with no colour is moved to the colour served worst.
std::vector<Rgb> refineFree(const std::vector<Point>& points, const std::vector<Rgb>& kept,
                            std::vector<Rgb> movable, NearestColour::Metric metric, int mostRounds)
{
    std::vector<Rgb> all = kept;
    all.insert(all.end(), movable.begin(), movable.end());
    std::vector<int> ids(all.size());
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = int(i);
    NearestColour nearest;
    std::vector<int> owner(points.size(), -1);
    for (int round = 0; round < mostRounds; ++round) {
        std::copy(movable.begin(), movable.end(), all.begin() + qint64(kept.size()));
        nearest.reset(all, ids, metric);
        std::vector<Moments> moments(movable.size());
        // Per entry and channel, how many pixels have each level: mostPixels fits 32 bits.
        std::vector<qint32> bins(metric == NearestColour::Metric::Absolute ? movable.size() * 3 * 256 : 0);
        // The nearest entries are found side by side, each part of the colours
        // on a core of its own: each colour's answer is its own, so the parts
        // give what one thread would. Without a thread to spare, one does all.
        // Each colour starts from its entry of the round before, or, in the
        // first round, from its neighbour's: colours come in the order of their
        // values. A start only bounds the search; the answer is the same.
        const auto findOwners = [&](size_t from, size_t to) {
            for (size_t p = from; p < to; ++p)
                owner[p] = nearest.find(points[p].rgb, 255, owner[p] >= 0 || p == from ? owner[p] : owner[p - 1]);
        };
        const int parts = points.size() >= 4096 ? std::min(Cores::count(), 4) : 1;
        const size_t share = (points.size() + size_t(parts) - 1) / size_t(parts);
        if (parts == 1 || !Cores::runSideBySide(parts, [&](int part) {
                findOwners(std::min(points.size(), size_t(part) * share),
                           std::min(points.size(), size_t(part + 1) * share));
            }))
            findOwners(0, points.size());
        for (size_t p = 0; p < points.size(); ++p) {
            if (owner[p] >= int(kept.size())) {
                const size_t f = size_t(owner[p]) - kept.size();
                moments[f].add(points[p].rgb, points[p].weight);
                if (!bins.empty())
                    for (int c = 0; c < 3; ++c)
                        bins[(f * 3 + size_t(c)) * 256 + size_t(points[p].rgb[c])] += qint32(points[p].weight);
            }
        }
        bool moved = false;
        std::vector<qint64> served;
        for (size_t f = 0; f < movable.size(); ++f) {
            if (moments[f].weight == 0) {
                if (served.empty()) {
                    served.resize(points.size());
                    for (size_t p = 0; p < points.size(); ++p)
                        served[p] = points[p].weight * nearest.distanceBetween(points[p].rgb, all[size_t(owner[p])]);
                }
                const size_t worst = size_t(std::max_element(served.begin(), served.end()) - served.begin());
                if (served[worst] == 0)
                    continue;
                served[worst] = 0;
                movable[f] = points[worst].rgb;
                moved = true;
                continue;
            }
            Rgb mean = moments[f].mean();
            if (!bins.empty())
                for (int c = 0; c < 3; ++c) {
                    const qint32* bin = &bins[(f * 3 + size_t(c)) * 256];
                    qint64 below = 0;
                    int value = 0;
                    while ((below + bin[value]) * 2 < moments[f].weight)
                        below += bin[value++];
                    mean[c] = value;
                }
            if (mean != movable[f]) {
                movable[f] = mean;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return movable;
}

// Floyd and Steinberg's diffusion, in sixteenths, serpentine, among Free
// pixels alone: a Kept pixel has its own colour to keep, and an Unused one is
// not seen, so neither passes nor takes any error.
void ditherFree(const PalettePixels& picture, const NearestColour& nearest, const std::vector<Rgb>& palette,
                const std::vector<quint8>& slotOf, std::vector<quint8>& indices)
{
    const int width = picture.size.width();
    const int height = picture.size.height();
    std::vector<std::array<int, 3>> here(size_t(width) + 2), below(size_t(width) + 2);
    const auto isFree = [&](int x, int y) {
        return x >= 0 && x < width && y < height && picture.roles[size_t(y) * size_t(width) + size_t(x)] == PixelRole::Free;
    };
    for (int y = 0; y < height; ++y) {
        std::fill(below.begin(), below.end(), std::array<int, 3>{});
        const int step = y % 2 == 0 ? 1 : -1;
        for (int n = 0; n < width; ++n) {
            const int x = step > 0 ? n : width - 1 - n;
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            if (picture.roles[at] != PixelRole::Free)
                continue;
            const Rgb colour = channels(picture.colours[at]);
            Rgb wanted;
            for (int c = 0; c < 3; ++c)
                wanted[c] = std::clamp(colour[c] + ((here[size_t(x) + 1][c] + 8) >> 4), 0, 255);
            const int id = nearest.find(wanted);
            indices[at] = slotOf[size_t(id)];
            for (int c = 0; c < 3; ++c) {
                const int error = wanted[c] - palette[size_t(id)][c];
                if (isFree(x + step, y))
                    here[size_t(x + step) + 1][c] += error * 7;
                if (isFree(x - step, y + 1))
                    below[size_t(x - step) + 1][c] += error * 3;
                if (isFree(x, y + 1))
                    below[size_t(x) + 1][c] += error * 5;
                if (isFree(x + step, y + 1))
                    below[size_t(x + step) + 1][c] += error;
            }
        }
        std::swap(here, below);
    }
}

void validate(const std::vector<PalettePixels>& pictures, const PaletteRules& rules)
{
    if (rules.size < 1 || rules.size > 256)
        throw PictureError(QStringLiteral("A palette holds 1 to 256 colours, not %1.").arg(rules.size));
    if (rules.pinnedIndex < -1 || rules.pinnedIndex >= rules.size)
        throw PictureError(QStringLiteral("The pinned colour's entry %1 is not within a palette of %2 colours.")
                               .arg(rules.pinnedIndex)
                               .arg(rules.size));
    if (rules.keptTolerance < 0 || rules.keptTolerance > 255 || rules.keptMerge < 0)
        throw PictureError(QStringLiteral("A kept colour's tolerance is 0 to 255 levels and its merge distance "
                                          "at least 0, not %1 and %2.")
                               .arg(rules.keptTolerance)
                               .arg(rules.keptMerge));
    qint64 total = 0;
    for (size_t p = 0; p < pictures.size(); ++p) {
        const PalettePixels& picture = pictures[p];
        const qint64 pixels = qint64(std::max(0, picture.size.width())) * std::max(0, picture.size.height());
        if (picture.size.width() < 0 || picture.size.height() < 0 || qint64(picture.colours.size()) != pixels ||
            qint64(picture.roles.size()) != pixels)
            throw PictureError(QStringLiteral("Picture %1 is %2 by %3 pixels but comes with %4 colours and %5 "
                                              "roles.")
                                   .arg(p + 1)
                                   .arg(picture.size.width())
                                   .arg(picture.size.height())
                                   .arg(picture.colours.size())
                                   .arg(picture.roles.size()));
        total += pixels;
    }
    if (total > mostPixels)
        throw PictureError(QStringLiteral("The pictures hold %1 pixels together; one palette is chosen for at "
                                          "most %2.")
                               .arg(total)
                               .arg(mostPixels));
}

} // namespace

ChosenPalette PaletteChoice::choose(const std::vector<PalettePixels>& pictures, const PaletteRules& rules)
{
    validate(pictures, rules);
    std::vector<QRgb> keptColours, freeColours;
    for (const PalettePixels& picture : pictures)
        for (size_t i = 0; i < picture.colours.size(); ++i) {
            if (picture.roles[i] == PixelRole::Kept)
                keptColours.push_back(picture.colours[i] & RGB_MASK);
            else if (picture.roles[i] == PixelRole::Free)
                freeColours.push_back(picture.colours[i] & RGB_MASK);
        }
    const std::vector<Point> keptPoints = histogram(keptColours);
    const std::vector<Point> freePoints = histogram(freeColours);
    const int room = rules.size - (rules.pinnedIndex >= 0 ? 1 : 0);

    // Free colours no Kept entry already gives exactly.
    std::vector<Point> freeOnly;
    for (const Point& point : freePoints) {
        const size_t k = pointOf(keptPoints, opaque(point.rgb));
        if (k == keptPoints.size() || keptPoints[k].rgb != point.rgb)
            freeOnly.push_back(point);
    }

    std::vector<Rgb> keptEntries, freeEntries;
    int keptReach = 0; // how far a Kept pixel may be moved to an entry
    NearestColour::Metric metric = NearestColour::Metric::Squared;
    if (qint64(keptPoints.size() + freeOnly.size()) <= room) {
        for (const Point& point : keptPoints)
            keptEntries.push_back(point.rgb);
        for (const Point& point : freeOnly)
            freeEntries.push_back(point.rgb);
    } else {
        // Kept shades share an entry only where that entry does more for the Free
        // pixels than it did for them: a frame of few, common colours stays exact,
        // the rare near-equal shades of a rich one make room for the photo.
        const std::vector<Point> coarsePoints = coarse(freePoints);
        const SplitStages split = splitColours(coarsePoints, room);
        const std::vector<qint64>& gains = split.gains;
        const auto worth = [&](int groupCount) {
            const int photoEntries = room - groupCount;
            if (freePoints.empty())
                return qint64(0);
            if (photoEntries <= 0)
                return std::numeric_limits<qint64>::max();
            return size_t(photoEntries - 1) < gains.size() ? gains[size_t(photoEntries - 1)] : qint64(0);
        };
        KeptGroups groups(keptPoints);
        int distance = std::min(rules.keptMerge, rules.keptTolerance);
        groups.merge(distance, std::max(0, room - int(std::min<size_t>(freeOnly.size(), size_t(room)))), worth);
        while (groups.count() > room && distance < rules.keptTolerance)
            groups.merge(++distance, room, worth);
        if (groups.count() > room || (room == 0 && !freePoints.empty()))
            throw PictureError(QStringLiteral("The pictures' %1 kept colours do not fit into %2 palette entries "
                                              "without moving one more than %3 levels.")
                                   .arg(keptPoints.size())
                                   .arg(room)
                                   .arg(rules.keptTolerance));
        keptEntries = groups.colours(distance);
        keptReach = rules.keptTolerance;
        // The error that counts is the mean distance per channel, which medians
        // and the nearest entry by that distance lower further than means do, by
        // some 5% on painted photos. Three rounds, on the coarse colours: nine on
        // every colour lowered the error on the 24 paintings by 1.4% for three
        // times the time, which a painting straight into an object pays on every
        // run, and in the window on every change.
        const int photoEntries = std::min(room - groups.count(), int(split.colours.size()));
        if (photoEntries > 0)
            freeEntries = split.colours[size_t(photoEntries - 1)];
        freeEntries = refineFree(coarsePoints, keptEntries, freeEntries, NearestColour::Metric::Absolute, 3);
        metric = NearestColour::Metric::Absolute;
        // An entry that came to equal another is one entry.
        std::vector<Rgb> distinct;
        for (const Rgb& rgb : freeEntries)
            if (std::find(keptEntries.begin(), keptEntries.end(), rgb) == keptEntries.end() &&
                std::find(distinct.begin(), distinct.end(), rgb) == distinct.end())
                distinct.push_back(rgb);
        freeEntries = distinct;
    }

    // The entries in palette order, stepping over the pinned one.
    std::vector<Rgb> entries = keptEntries;
    entries.insert(entries.end(), freeEntries.begin(), freeEntries.end());
    ChosenPalette chosen;
    // At least one entry, so that index 0 stands for something.
    const size_t slotCount =
        std::max({entries.size() + (rules.pinnedIndex >= 0 ? 1 : 0), size_t(rules.pinnedIndex + 1), size_t(1)});
    chosen.colours.assign(slotCount, qRgb(0, 0, 0));
    std::vector<quint8> slotOf(entries.size());
    for (size_t e = 0, slot = 0; e < entries.size(); ++e, ++slot) {
        if (int(slot) == rules.pinnedIndex)
            ++slot;
        slotOf[e] = quint8(slot);
        chosen.colours[slot] = opaque(entries[e]);
    }
    if (rules.pinnedIndex >= 0)
        chosen.colours[size_t(rules.pinnedIndex)] = rules.pinnedColour | ~RGB_MASK;

    std::vector<int> ids(entries.size());
    for (size_t e = 0; e < ids.size(); ++e)
        ids[e] = int(e);
    NearestColour nearest;
    nearest.reset(entries, ids, metric);
    // Every distinct colour's entry, found once.
    std::vector<quint8> keptSlot(keptPoints.size()), freeSlot(freePoints.size());
    for (size_t k = 0; k < keptPoints.size(); ++k)
        keptSlot[k] = slotOf[size_t(nearest.find(keptPoints[k].rgb, keptReach))];
    // The colours come in the order of their values, so each one's neighbour
    // before it is near it: its entry bounds the search at once.
    for (size_t f = 0, previous = size_t(-1); f < freePoints.size(); ++f) {
        const int id = nearest.find(freePoints[f].rgb, 255, previous == size_t(-1) ? -1 : int(previous));
        previous = size_t(id);
        freeSlot[f] = slotOf[size_t(id)];
    }

    const quint8 unusedSlot = quint8(std::max(0, rules.pinnedIndex));
    for (const PalettePixels& picture : pictures) {
        std::vector<quint8> indices(picture.colours.size(), unusedSlot);
        for (size_t i = 0; i < indices.size(); ++i) {
            const QRgb colour = picture.colours[i] & RGB_MASK;
            if (picture.roles[i] == PixelRole::Kept)
                indices[i] = keptSlot[pointOf(keptPoints, colour)];
            else if (picture.roles[i] == PixelRole::Free)
                indices[i] = freeSlot[pointOf(freePoints, colour)];
        }
        if (rules.dither)
            ditherFree(picture, nearest, entries, slotOf, indices);
        chosen.indices.push_back(std::move(indices));
    }
    return chosen;
}
