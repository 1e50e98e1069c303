/*
 * Builds a 256-entry palette from a list of images by median cut, and maps colours to their
 * nearest entry. build counts the opaque colours of every pixel except the key colour. If there
 * are at most 255 such colours it keeps them all. Otherwise it repeatedly halves boxes of colours
 * at the pixel-weighted median of their widest channel, then takes each box's weighted mean. The
 * chosen colours are sorted by luminance, deduplicated and padded with black, and the key colour
 * is inserted at keyIndex. indexOf then finds the nearest colour in that list.
 */
#include "tools/assetgen/Palette.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

// One distinct opaque colour and the number of pixels that have it.
struct Entry
{
    QRgb colour;
    qint64 count;
};

// A box of the median cut: a run of the sorted entries.
struct Box
{
    std::vector<Entry> entries;

    int channel(QRgb colour, int which) const
    {
        return which == 0 ? qRed(colour) : which == 1 ? qGreen(colour) : qBlue(colour);
    }
    // Unweighted spread of one channel over the box's colours; pixel counts do not affect it.
    int range(int which) const
    {
        int low = 255, high = 0;
        for (const Entry& entry : entries) {
            low = std::min(low, channel(entry.colour, which));
            high = std::max(high, channel(entry.colour, which));
        }
        return high - low;
    }
    int widestChannel() const
    {
        std::array<int, 3> ranges = {range(0), range(1), range(2)};
        // max_element returns the first maximum, so ties favour red, then green, then blue.
        return int(std::max_element(ranges.begin(), ranges.end()) - ranges.begin());
    }
    QRgb mean() const
    {
        qint64 r = 0, g = 0, b = 0, n = 0;
        for (const Entry& entry : entries) {
            r += qRed(entry.colour) * entry.count;
            g += qGreen(entry.colour) * entry.count;
            b += qBlue(entry.colour) * entry.count;
            n += entry.count;
        }
        // Adding n / 2 rounds each channel to the nearest integer; n is never zero because a split
        // never leaves a box empty.
        return qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
    }
};

int distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

int luminance(QRgb c)
{
    // The weights sum to 1000, so white scores 255000 and black scores 0.
    return 299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c);
}

} // namespace

Palette Palette::build(const QList<QImage>& images, QRgb keyColour, int keyIndex)
{
    QHash<QRgb, qint64> histogram;
    for (const QImage& image : images)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Alpha is forced opaque, so colours that differ only in alpha share one bin, and
                // key pixels of any alpha are left out.
                const QRgb colour = image.pixel(x, y) | 0xFF000000u;
                if (colour != (keyColour | 0xFF000000u))
                    ++histogram[colour];
            }

    std::vector<Entry> all;
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        all.push_back({it.key(), it.value()});
    // Sorting by colour value makes the result independent of hash iteration order.
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.colour < b.colour; });

    constexpr int entries = 255;
    QList<QRgb> chosen;
    if (int(all.size()) <= entries) {
        for (const Entry& entry : all)
            chosen << entry.colour;
    } else {
        std::vector<Box> boxes = {Box{all}};
        while (int(boxes.size()) < entries) {
            // Split the box with the widest spread of any channel; ties go to the
            // fuller box, then to the earlier one.
            int best = -1;
            int bestRange = 0;
            qint64 bestCount = 0;
            for (int i = 0; i < int(boxes.size()); ++i) {
                // A box holding one colour cannot be split; once every box is like that, best
                // stays -1 and the loop ends with fewer than 255 boxes.
                if (boxes[i].entries.size() < 2)
                    continue;
                const int range = boxes[i].range(boxes[i].widestChannel());
                qint64 count = 0;
                for (const Entry& entry : boxes[i].entries)
                    count += entry.count;
                if (range > bestRange || (range == bestRange && count > bestCount)) {
                    best = i;
                    bestRange = range;
                    bestCount = count;
                }
            }
            if (best < 0)
                break;
            Box& box = boxes[best];
            const int which = box.widestChannel();
            std::sort(box.entries.begin(), box.entries.end(), [&](const Entry& a, const Entry& b) {
                const int ca = box.channel(a.colour, which), cb = box.channel(b.colour, which);
                return ca != cb ? ca < cb : a.colour < b.colour;
            });
            qint64 total = 0;
            for (const Entry& entry : box.entries)
                total += entry.count;
            qint64 running = 0;
            // Split at the first index where the running count reaches half the total. For counts
            // 1, 1, 5 (total 7), no prefix reaches 3.5, so split runs to 3 and the clamp sets it
            // to 2, giving boxes {1, 1} and {5}.
            std::size_t split = 1;
            for (; split < box.entries.size(); ++split) {
                running += box.entries[split - 1].count;
                if (running * 2 >= total)
                    break;
            }
            split = std::clamp<std::size_t>(split, 1, box.entries.size() - 1);
            Box upper{std::vector<Entry>(box.entries.begin() + qsizetype(split), box.entries.end())};
            // The lower part stays in place and the upper part is appended, so the indices of the
            // other boxes do not change.
            box.entries.resize(split);
            boxes.push_back(std::move(upper));
        }
        for (const Box& box : boxes)
            chosen << box.mean();
    }
    // A colour equal to the key has its lowest blue bit flipped, so only the key's own entry holds
    // the key colour.
    for (QRgb& colour : chosen)
        if ((colour | 0xFF000000u) == (keyColour | 0xFF000000u))
            colour = qRgb(qRed(keyColour), qGreen(keyColour), qBlue(keyColour) ^ 1);
    std::sort(chosen.begin(), chosen.end(), [](QRgb a, QRgb b) {
        return luminance(a) != luminance(b) ? luminance(a) < luminance(b) : a < b;
    });
    // Equal colours have equal luminance, so the sort makes duplicates adjacent for unique to
    // remove.
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    // Entries no colour needs are black.
    while (chosen.size() < entries)
        chosen.prepend(qRgb(0, 0, 0));

    Palette palette;
    palette.m_key = keyColour | 0xFF000000u;
    palette.m_keyIndex = keyIndex;
    palette.m_colours = chosen;
    // The key is inserted after padding, so the list grows to 256 and every colour from keyIndex
    // onward moves up one index.
    palette.m_colours.insert(keyIndex, palette.m_key);
    return palette;
}

int Palette::indexOf(QRgb colour) const
{
    colour |= 0xFF000000u;
    if (colour == m_key)
        return m_keyIndex;
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < m_colours.size(); ++i) {
        if (i == m_keyIndex)
            continue;
        const int d = distance(colour, m_colours[i]);
        // The strict comparison keeps the earliest index when two entries are equally close.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
