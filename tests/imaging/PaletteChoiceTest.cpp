/*
 * Tests PaletteChoice::choose by building synthetic pictures: plain fills, gradients, one-row
 * strips, and gradients framed by a band of Kept colours inside an Unused yellow margin. Each test
 * calls choose with rules from rulesOf, then checks the result with the helpers. wrongIndex checks
 * the shape of the index lists and the use of the pinned entry, largestError gives the worst
 * per-channel error for a role, and meanFreeError is compared against uniformPaletteError for
 * quality. Refusal cases expect a PictureError whose reason contains a given substring.
 */
#include "imaging/PictureError.h"
#include "imaging/colour/PaletteChoice.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>

// A sprite's frames get one palette: the frame's own colours survive (exactly
// when there is room, never further than the tolerance), the painted photo gets
// the rest, and the same pixels always give the same bytes.
class PaletteChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills a table of rows, and QTest then runs the slot of the same name without
    // the suffix once per row, reading the columns with QFETCH.
    void keptColoursStayWithinTolerance_data();
    void keptColoursStayWithinTolerance();
    void keptColoursAreExactWhenTheyFit_data();
    void keptColoursAreExactWhenTheyFit();
    void thePinnedEntryIsForUnusedPixelsAlone_data();
    void thePinnedEntryIsForUnusedPixelsAlone();
    void thePaletteHoldsAtMostItsSize_data();
    void thePaletteHoldsAtMostItsSize();
    void fewColoursComeBackExact_data();
    void fewColoursComeBackExact();
    void smoothGradientsBeatAUniformPalette_data();
    void smoothGradientsBeatAUniformPalette();
    void theSameInputGivesTheSameBytes_data();
    void theSameInputGivesTheSameBytes();
    void badInputIsRefused_data();
    void badInputIsRefused();
};

// These declarations let QTest::addColumn and QFETCH carry the custom types; without them the
// table columns would not compile.
Q_DECLARE_METATYPE(PalettePixels)
Q_DECLARE_METATYPE(std::vector<PalettePixels>)
Q_DECLARE_METATYPE(PaletteRules)

namespace {

// Serves both as the margin colour of framed pictures and as rules.pinnedColour, so Unused pixels
// already hold the pinned entry's colour.
const QRgb yellow = qRgb(255, 255, 0);

// A picture of one colour and role throughout.
PalettePixels plain(QSize size, QRgb colour, PixelRole role)
{
    // Widens before multiplying so large sizes cannot overflow int; an 8x8 picture gives 64
    // entries in each vector.
    const size_t count = size_t(size.width()) * size_t(size.height());
    return {size, std::vector<QRgb>(count, colour), std::vector<PixelRole>(count, role)};
}

// A smooth photo: red across, green down, blue along the diagonal.
PalettePixels gradient(QSize size)
{
    // Starts as an all-Free black picture whose colours the loop overwrites; roles stay Free.
    PalettePixels picture = plain(size, 0, PixelRole::Free);
    // std::max(1, ...) keeps a one-pixel width or height from dividing by zero. At width 128, x =
    // 64 gives red 64*255/127 = 128, and x = 127 gives 255.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.colours[size_t(y * size.width() + x)] =
                qRgb(x * 255 / std::max(1, size.width() - 1), y * 255 / std::max(1, size.height() - 1),
                     (x + y) * 255 / std::max(1, size.width() + size.height() - 2));
    return picture;
}

// The gradient inside a frame of the given colours, a band two pixels wide
// whose colours follow each other round it, and a yellow margin beyond.
PalettePixels framedGradient(QSize canvas, const std::vector<QRgb>& frame)
{
    const PalettePixels inside = gradient(canvas);
    // Six extra on each axis: a one-pixel margin and a two-pixel band on each side.
    const QSize size(canvas.width() + 6, canvas.height() + 6);
    PalettePixels picture = plain(size, yellow, PixelRole::Unused);
    size_t next = 0;
    // Starting at 1 and stopping one short leaves the outer ring untouched, so it keeps plain()'s
    // yellow Unused pixels.
    for (int y = 1; y < size.height() - 1; ++y)
        for (int x = 1; x < size.width() - 1; ++x) {
            const size_t at = size_t(y * size.width() + x);
            // The interior is the canvas offset by 3 (margin plus band); it copies the gradient
            // pixel at (x-3, y-3).
            if (x >= 3 && y >= 3 && x < size.width() - 3 && y < size.height() - 3) {
                picture.colours[at] = inside.colours[size_t((y - 3) * canvas.width() + x - 3)];
                picture.roles[at] = PixelRole::Free;
            } else {
                // next advances in row-major scan order over band pixels only, and the modulo
                // repeats a short colour list. The band holds 4*(w+h)+16 pixels, which is 208 for
                // a 24x24 canvas.
                picture.colours[at] = frame[next++ % frame.size()];
                picture.roles[at] = PixelRole::Kept;
            }
        }
    return picture;
}

// One run of identical pixels for strip(): count pixels of the same colour and role.
struct Run
{
    QRgb colour;
    PixelRole role;
    int count;
};

// A picture one pixel high of runs of colours.
PalettePixels strip(const std::vector<Run>& runs)
{
    PalettePixels picture;
    for (const Run& run : runs) {
        picture.colours.insert(picture.colours.end(), size_t(run.count), run.colour);
        picture.roles.insert(picture.roles.end(), size_t(run.count), run.role);
    }
    // The width comes from the total length, so runs of 1, 1 and 50 give a 52x1 picture.
    picture.size = QSize(int(picture.colours.size()), 1);
    return picture;
}

// Every kept colour appears at least once: a frame long enough for them all.
QSize canvasFor(size_t frameColours)
{
    // With side s the band holds 8s+16 pixels; s >= n/8+2 makes that more than n, so each colour
    // appears. For 256 colours, s = 34 and the band has 288 pixels.
    const int side = std::max(24, int(frameColours) / 8 + 2);
    return QSize(side, side);
}

// 256 distinct colours, neighbours 4 levels apart in red: no entry to spare for
// each, yet any two neighbours may share one within 6 levels.
std::vector<QRgb> crowdedShades()
{
    std::vector<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(qRgb(4 * (i % 64), 80 * (i / 64), 100));
    return colours;
}

// count colours in clusters of five, one per cluster centre 40 levels apart,
// each within 2 levels of its centre on every channel.
std::vector<QRgb> clusteredShades(int clusters)
{
    std::vector<QRgb> colours;
    for (int c = 0; c < clusters; ++c) {
        // The centres sit 40 apart per channel (red 20..220, then green, then blue), and every
        // offset is at most 2. Twelve clusters give 60 colours, with red 20..220 and green 20 or
        // 60.
        const int red = 20 + 40 * (c % 6), green = 20 + 40 * ((c / 6) % 6), blue = 20 + 40 * (c / 36);
        const int offsets[5][3] = {{0, 0, 0}, {2, 0, -2}, {-2, 1, 0}, {1, -2, 2}, {0, 2, 1}};
        for (const auto& offset : offsets)
            colours.push_back(qRgb(red + offset[0], green + offset[1], blue + offset[2]));
    }
    return colours;
}

// count colours at least spacing levels apart in red or green.
std::vector<QRgb> spacedShades(int count, int spacing)
{
    std::vector<QRgb> colours;
    // With spacing 20 there are 12 per row, so 30 colours take greens 0, 20 and 40.
    const int perRow = 256 / spacing;
    for (int i = 0; i < count; ++i)
        colours.push_back(qRgb(spacing * (i % perRow), spacing * (i / perRow), 60));
    return colours;
}

// Sets only size, pin, dither and the pinned colour. The tolerance and merge distance keep
// PaletteRules' defaults unless a caller changes them, and -1 means no pinned entry.
PaletteRules rulesOf(int size, int pinnedIndex = -1, bool dither = false)
{
    PaletteRules rules;
    rules.size = size;
    rules.pinnedIndex = pinnedIndex;
    rules.pinnedColour = yellow;
    rules.dither = dither;
    return rules;
}

int channelDistance(QRgb a, QRgb b)
{
    // Chebyshev distance over RGB, ignoring alpha: (110,100,100) against (106,106,106) gives 6.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Every index within the palette, and every drawn pixel off the pinned entry.
QString wrongIndex(const std::vector<PalettePixels>& pictures, const PaletteRules& rules,
                   const ChosenPalette& chosen)
{
    // Returns an empty string when every check passes, otherwise a message naming the first
    // failure. Callers must check it before largestError or meanFreeError, which index colours
    // without bounds checks.
    if (chosen.indices.size() != pictures.size())
        return QStringLiteral("%1 index lists for %2 pictures").arg(chosen.indices.size()).arg(pictures.size());
    for (size_t p = 0; p < pictures.size(); ++p) {
        if (chosen.indices[p].size() != pictures[p].colours.size())
            return QStringLiteral("picture %1 has %2 indices for %3 pixels")
                .arg(p)
                .arg(chosen.indices[p].size())
                .arg(pictures[p].colours.size());
        for (size_t i = 0; i < pictures[p].colours.size(); ++i) {
            const int index = chosen.indices[p][i];
            // The size_t cast turns a negative index into a huge value, so one comparison rejects
            // both negative and too-large indices.
            if (size_t(index) >= chosen.colours.size())
                return QStringLiteral("pixel %1 of picture %2 has index %3 of %4").arg(i).arg(p).arg(index).arg(
                    chosen.colours.size());
            const bool drawn = pictures[p].roles[i] != PixelRole::Unused;
            // When pinnedIndex is -1 this never matches, so drawn pixels may then use entry 0.
            if (drawn && index == rules.pinnedIndex)
                return QStringLiteral("drawn pixel %1 of picture %2 has the pinned index").arg(i).arg(p);
            // Unused pixels must sit exactly on the pinned entry, or on entry 0 when none is
            // pinned, since std::max(0, -1) is 0.
            if (!drawn && index != std::max(0, rules.pinnedIndex))
                return QStringLiteral("unused pixel %1 of picture %2 has index %3").arg(i).arg(p).arg(index);
        }
    }
    return {};
}

// The largest distance on any channel between a pixel of the role and its entry.
int largestError(const std::vector<PalettePixels>& pictures, const ChosenPalette& chosen, PixelRole role)
{
    // Starts at 0, so a role with no pixels reports no error.
    int largest = 0;
    for (size_t p = 0; p < pictures.size(); ++p)
        for (size_t i = 0; i < pictures[p].colours.size(); ++i)
            if (pictures[p].roles[i] == role)
                largest = std::max(largest, channelDistance(pictures[p].colours[i],
                                                            chosen.colours[chosen.indices[p][i]]));
    return largest;
}

// The mean error per channel of the Free pixels, as drawn with the palette.
double meanFreeError(const std::vector<PalettePixels>& pictures, const ChosenPalette& chosen)
{
    qint64 sum = 0, count = 0;
    for (size_t p = 0; p < pictures.size(); ++p)
        for (size_t i = 0; i < pictures[p].colours.size(); ++i)
            if (pictures[p].roles[i] == PixelRole::Free) {
                const QRgb want = pictures[p].colours[i];
                const QRgb got = chosen.colours[chosen.indices[p][i]];
                sum += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                       std::abs(qBlue(want) - qBlue(got));
                count += 3;
            }
    // Divides by three per Free pixel; with no Free pixels this is 0/0, a NaN that fails any "<"
    // comparison.
    return double(sum) / double(count);
}

// The mean error per channel of the same pixels drawn with the evenly spaced
// palette of 6 reds, 7 greens and 6 blues (252 entries), each channel rounded to
// its nearest level.
double uniformPaletteError(const std::vector<PalettePixels>& pictures)
{
    const auto snap = [](int value, int levels) {
        // Rounds to the nearest of the given number of levels. For value 100: 6 levels give step
        // (500+127)/255 = 2, level 102 and error 2; 7 levels give step 2, level 85 and error 15.
        const int step = (value * (levels - 1) + 127) / 255;
        return step * 255 / (levels - 1);
    };
    qint64 sum = 0, count = 0;
    for (const PalettePixels& picture : pictures)
        for (size_t i = 0; i < picture.colours.size(); ++i)
            if (picture.roles[i] == PixelRole::Free) {
                const QRgb c = picture.colours[i];
                sum += std::abs(qRed(c) - snap(qRed(c), 6)) + std::abs(qGreen(c) - snap(qGreen(c), 7)) +
                       std::abs(qBlue(c) - snap(qBlue(c), 6));
                count += 3;
            }
    return double(sum) / double(count);
}

} // namespace

void PaletteChoiceTest::keptColoursStayWithinTolerance_data()
{
    QTest::addColumn<std::vector<PalettePixels>>("pictures");
    QTest::addColumn<PaletteRules>("rules");

    // 256 distinct kept colours plus a photo must fit in the 255 entries left beside the pin, so
    // choose has to merge kept colours.
    const std::vector<QRgb> crowded = crowdedShades();
    QTest::newRow("256 kept colours and a photo in 255 entries")
        << std::vector<PalettePixels>{framedGradient(canvasFor(crowded.size()), crowded)} << rulesOf(256, 255);
    QTest::newRow("the same, dithered")
        << std::vector<PalettePixels>{framedGradient(canvasFor(crowded.size()), crowded)}
        << rulesOf(256, 255, true);
    const std::vector<QRgb> clustered = clusteredShades(12);
    // Sixty colours must go into the 15 entries beside pin 0. Their 12 clusters lie 40 apart and
    // span at most 4 levels, so one entry per cluster leaves 3 for the photo.
    QTest::newRow("60 kept colours in a palette of 16")
        << std::vector<PalettePixels>{framedGradient(canvasFor(clustered.size()), clustered)} << rulesOf(16, 0);
    // With a tolerance of 2, one entry can cover five consecutive greys, so the 100 greys need at
    // least 20 of the 40 entries. With no pin, Unused pixels go to entry 0.
    PaletteRules strict = rulesOf(40);
    strict.keptTolerance = 2;
    strict.keptMerge = 2;
    std::vector<QRgb> greys;
    for (int level = 50; level < 150; ++level)
        greys.push_back(qRgb(level, level, level));
    QTest::newRow("100 greys a level apart, 2 levels allowed, 40 entries")
        << std::vector<PalettePixels>{framedGradient(canvasFor(greys.size()), greys)} << strict;
    // Only the tolerance is checked here, so a merge distance of 50 must still leave every kept
    // pixel within it.
    PaletteRules wide = rulesOf(256, 255);
    wide.keptMerge = 50;
    QTest::newRow("a merge distance past the tolerance counts as the tolerance")
        << std::vector<PalettePixels>{framedGradient(canvasFor(crowded.size()), crowded)} << wide;
    // Two greys 12 apart must share an entry, the one between them, 6 from
    // each; the photo's one entry is nearer to the darker grey, but 10 away in red.
    const std::vector<PalettePixels> nearerPhoto{strip({{qRgb(100, 100, 100), PixelRole::Kept, 1},
                                                        {qRgb(112, 112, 112), PixelRole::Kept, 1},
                                                        {qRgb(110, 100, 100), PixelRole::Free, 50}})};
    // The two kept greys 12 apart have midpoint (106,106,106), 6 from each on every channel. The
    // photo colour (110,100,100) is 10 from the darker grey in squared-sum terms, against about
    // 10.4 for the midpoint, yet it is farther by channel distance (10 against 6).
    PaletteRules merging = rulesOf(2);
    merging.keptMerge = merging.keptTolerance;
    // A copy, so the dithered row differs from merging only in the dither flag.
    PaletteRules mergingDithered = merging;
    mergingDithered.dither = true;
    QTest::newRow("a photo's entry nearer than the shared one, but too far in red") << nearerPhoto << merging;
    QTest::newRow("the photo's nearer entry, dithered") << nearerPhoto << mergingDithered;
    // The two greys' mean lies next to the common one: the shared entry must be
    // drawn back to within 6 of the rare one.
    QTest::newRow("a rare shade sharing with a common one")
        << std::vector<PalettePixels>{strip({{qRgb(100, 100, 100), PixelRole::Kept, 1},
                                             {qRgb(112, 112, 112), PixelRole::Kept, 60},
                                             {qRgb(20, 200, 20), PixelRole::Free, 5}})}
        << merging;
    // The band of a 10x25 canvas holds 4*35+16 = 156 pixels, so the reversed list shows only
    // crowded colours 255 down to 100. The 20x50 band's 296 pixels cover all 156 colours from 100
    // on, and the first picture has all 256.
    QTest::newRow("three zooms, the frame's colours spread over them")
        << std::vector<PalettePixels>{framedGradient(QSize(40, 100), crowded),
                                      framedGradient(QSize(20, 50), std::vector<QRgb>(crowded.begin() + 100, crowded.end())),
                                      framedGradient(QSize(10, 25), std::vector<QRgb>(crowded.rbegin(), crowded.rend()))}
        << rulesOf(256, 255, true);
}

void PaletteChoiceTest::keptColoursStayWithinTolerance()
{
    QFETCH(std::vector<PalettePixels>, pictures);
    QFETCH(PaletteRules, rules);
    const ChosenPalette chosen = PaletteChoice::choose(pictures, rules);
    const QString wrong = wrongIndex(pictures, rules, chosen);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(chosen.colours.size() <= size_t(rules.size));
    QVERIFY2(largestError(pictures, chosen, PixelRole::Kept) <= rules.keptTolerance,
             qPrintable(QStringLiteral("a kept pixel moved %1 levels")
                            .arg(largestError(pictures, chosen, PixelRole::Kept))));
}

void PaletteChoiceTest::keptColoursAreExactWhenTheyFit_data()
{
    QTest::addColumn<std::vector<PalettePixels>>("pictures");
    QTest::addColumn<PaletteRules>("rules");

    // Further apart than twice the merge distance, so that none may share.
    const std::vector<QRgb> spaced = spacedShades(30, 20);
    // Thirty colours 20 apart in red or green, well under the 255 free entries, so each must keep
    // its own exact entry.
    QTest::newRow("30 distant kept colours and a photo")
        << std::vector<PalettePixels>{framedGradient(canvasFor(spaced.size()), spaced)} << rulesOf(256, 255);
    QTest::newRow("the same, dithered")
        << std::vector<PalettePixels>{framedGradient(canvasFor(spaced.size()), spaced)} << rulesOf(256, 255, true);
    PaletteRules unmerged = rulesOf(256, 255);
    unmerged.keptMerge = 0;
    const std::vector<QRgb> crowded = crowdedShades();
    // With keptMerge at 0, the first 190 crowded shades need 190 of the 255 entries.
    const std::vector<QRgb> near(crowded.begin(), crowded.begin() + 190);
    QTest::newRow("190 near kept colours, merging turned off")
        << std::vector<PalettePixels>{framedGradient(canvasFor(near.size()), near)} << unmerged;
    std::vector<QRgb> greys;
    for (int level = 0; level < 200; ++level)
        greys.push_back(qRgb(level, level, level));
    PalettePixels fewFree = framedGradient(canvasFor(greys.size()), greys);
    for (size_t i = 0; i < fewFree.colours.size(); ++i)
        if (fewFree.roles[i] == PixelRole::Free)
            fewFree.colours[i] = qRgb(255, 0, int(i % 50));
    QTest::newRow("200 greys a level apart and 50 free colours: room for all")
        << std::vector<PalettePixels>{fewFree} << rulesOf(256, 255);
    PalettePixels keptOnly = plain(QSize(16, 16), 0, PixelRole::Kept);
    // 16x16 = 256 pixels, one per crowded shade, all Kept, with no pin and no Unused pixels: every
    // entry must hold one colour exactly.
    keptOnly.colours = crowded;
    QTest::newRow("256 kept colours and nothing else") << std::vector<PalettePixels>{keptOnly} << rulesOf(256);
}

void PaletteChoiceTest::keptColoursAreExactWhenTheyFit()
{
    QFETCH(std::vector<PalettePixels>, pictures);
    QFETCH(PaletteRules, rules);
    const ChosenPalette chosen = PaletteChoice::choose(pictures, rules);
    const QString wrong = wrongIndex(pictures, rules, chosen);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(largestError(pictures, chosen, PixelRole::Kept), 0);
}

void PaletteChoiceTest::thePinnedEntryIsForUnusedPixelsAlone_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pinnedIndex");
    QTest::addColumn<QRgb>("frameColour");
    QTest::newRow("the last of 256") << 256 << 255 << qRgb(90, 60, 30);
    QTest::newRow("the first") << 256 << 0 << qRgb(90, 60, 30);
    QTest::newRow("one in the middle of 64") << 64 << 37 << qRgb(90, 60, 30);
    // A Kept pixel already in the pinned yellow must still avoid the pinned index, so the palette
    // needs a second yellow entry to stay exact.
    QTest::newRow("the frame has the pinned colour itself") << 256 << 255 << yellow;
    // With no pin, wrongIndex expects every Unused pixel on entry 0.
    QTest::newRow("none: unused pixels get entry 0") << 256 << -1 << qRgb(90, 60, 30);
}

void PaletteChoiceTest::thePinnedEntryIsForUnusedPixelsAlone()
{
    QFETCH(int, size);
    QFETCH(int, pinnedIndex);
    QFETCH(QRgb, frameColour);
    // Two colours alternate through the band in scan order; both pictures share them.
    const std::vector<QRgb> frame{frameColour, qRgb(30, 30, 30)};
    const std::vector<PalettePixels> pictures{framedGradient(QSize(30, 30), frame),
                                              framedGradient(QSize(15, 15), frame)};
    for (const bool dither : {false, true}) {
        const PaletteRules rules = rulesOf(size, pinnedIndex, dither);
        const ChosenPalette chosen = PaletteChoice::choose(pictures, rules);
        const QString wrong = wrongIndex(pictures, rules, chosen);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        if (pinnedIndex >= 0)
            QCOMPARE(chosen.colours[size_t(pinnedIndex)], yellow);
        QCOMPARE(largestError(pictures, chosen, PixelRole::Kept), 0);
    }
}

void PaletteChoiceTest::thePaletteHoldsAtMostItsSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pinnedIndex");
    // A single entry with no pin must serve both the drawn and the Unused pixels.
    QTest::newRow("one colour") << 1 << -1;
    // Pin 1 of 2 leaves only entry 0 for every drawn pixel.
    QTest::newRow("two, one of them pinned") << 2 << 1;
    QTest::newRow("sixteen, pinned first") << 16 << 0;
    QTest::newRow("255") << 255 << -1;
    QTest::newRow("256, pinned last") << 256 << 255;
}

void PaletteChoiceTest::thePaletteHoldsAtMostItsSize()
{
    QFETCH(int, size);
    QFETCH(int, pinnedIndex);
    // The 64x64 gradient has 4096 distinct-position pixels, far more than any palette here.
    PalettePixels photo = gradient(QSize(64, 64));
    // Some pixels left out, so that the pinned entry has its pixels.
    for (size_t i = 0; i < photo.roles.size(); i += 7)
        photo.roles[i] = PixelRole::Unused;
    // The second picture has no Unused pixels at all.
    const std::vector<PalettePixels> pictures{photo, gradient(QSize(32, 32))};
    for (const bool dither : {false, true}) {
        const PaletteRules rules = rulesOf(size, pinnedIndex, dither);
        const ChosenPalette chosen = PaletteChoice::choose(pictures, rules);
        QVERIFY(!chosen.colours.empty());
        QVERIFY2(chosen.colours.size() <= size_t(size),
                 qPrintable(QStringLiteral("%1 colours").arg(chosen.colours.size())));
        const QString wrong = wrongIndex(pictures, rules, chosen);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        for (const QRgb colour : chosen.colours)
            QCOMPARE(qAlpha(colour), 255);
    }
}

void PaletteChoiceTest::fewColoursComeBackExact_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pinnedIndex");
    QTest::newRow("256 colours in 256 entries") << 256 << 256 << -1;
    QTest::newRow("255 colours beside a pinned entry") << 255 << 256 << 255;
    // Fifteen drawn colours plus the pinned entry fill 16 exactly.
    QTest::newRow("16 colours in 16 entries, pinned first") << 15 << 16 << 0;
    QTest::newRow("3 colours in 256 entries") << 3 << 256 << 255;
}

void PaletteChoiceTest::fewColoursComeBackExact()
{
    QFETCH(int, colours);
    QFETCH(int, size);
    QFETCH(int, pinnedIndex);
    // Kept and free pixels mixed, the colours repeated in two pictures, some
    // shared by a kept and a free pixel.
    std::vector<PalettePixels> pictures{plain(QSize(40, 20), 0, PixelRole::Free),
                                        plain(QSize(13, 11), 0, PixelRole::Kept)};
    size_t n = 0;
    for (PalettePixels& picture : pictures)
        for (size_t i = 0; i < picture.colours.size(); ++i, ++n) {
            // 7 is coprime to 256, 255, 15 and 3, so stepping n*7 through 943 pixels reaches every
            // colour index.
            const int c = int((n * 7) % size_t(colours));
            // Blue equals c, so the colours differ whenever c does.
            picture.colours[i] = qRgb((c * 37) % 256, (c * 91) % 256, c);
            if (n % 5 == 0)
                picture.roles[i] = PixelRole::Kept;
            // Checked after the Kept rule, so it wins: n = 0 and n = 55 end up Unused.
            if (n % 11 == 0)
                picture.roles[i] = PixelRole::Unused;
        }
    for (const bool dither : {false, true}) {
        const PaletteRules rules = rulesOf(size, pinnedIndex, dither);
        const ChosenPalette chosen = PaletteChoice::choose(pictures, rules);
        const QString wrong = wrongIndex(pictures, rules, chosen);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(largestError(pictures, chosen, PixelRole::Kept), 0);
        QCOMPARE(largestError(pictures, chosen, PixelRole::Free), 0);
    }
}

void PaletteChoiceTest::smoothGradientsBeatAUniformPalette_data()
{
    QTest::addColumn<std::vector<PalettePixels>>("pictures");
    QTest::addColumn<int>("size");
    QTest::newRow("a colour gradient") << std::vector<PalettePixels>{gradient(QSize(128, 128))} << 256;
    QTest::newRow("the same at three zooms, beside a frame and a pinned entry")
        << std::vector<PalettePixels>{framedGradient(QSize(96, 96), crowdedShades()),
                                      framedGradient(QSize(48, 48), crowdedShades()),
                                      framedGradient(QSize(24, 24), crowdedShades())}
        << 256;
}

void PaletteChoiceTest::smoothGradientsBeatAUniformPalette()
{
    QFETCH(std::vector<PalettePixels>, pictures);
    QFETCH(int, size);
    // A colour reduction worth the name halves the evenly spaced palette's error
    // on a gradient; one that wasted its entries, or mapped to the wrong one,
    // would not.
    const double bound = uniformPaletteError(pictures) / 2;
    // Guards the comparison: a uniform error of at most 4 per channel would make halving it too
    // weak a test.
    QVERIFY2(bound > 2, qPrintable(QStringLiteral("the uniform palette's error is only %1").arg(2 * bound)));
    // Pins the last entry; the plain gradient has no Unused pixels, so that entry goes unused.
    const ChosenPalette chosen = PaletteChoice::choose(pictures, rulesOf(size, size - 1));
    const double error = meanFreeError(pictures, chosen);
    QVERIFY2(error < bound, qPrintable(QStringLiteral("mean error %1, not below %2").arg(error).arg(bound)));
}

void PaletteChoiceTest::theSameInputGivesTheSameBytes_data()
{
    QTest::addColumn<bool>("dither");
    QTest::newRow("plain") << false;
    QTest::newRow("dithered") << true;
}

void PaletteChoiceTest::theSameInputGivesTheSameBytes()
{
    QFETCH(bool, dither);
    const std::vector<QRgb> crowded = crowdedShades();
    const std::vector<PalettePixels> pictures{framedGradient(QSize(60, 60), crowded),
                                              framedGradient(QSize(30, 30), crowded)};
    const PaletteRules rules = rulesOf(256, 255, dither);
    // Two runs on identical input must match in every entry and index.
    const ChosenPalette first = PaletteChoice::choose(pictures, rules);
    const ChosenPalette second = PaletteChoice::choose(pictures, rules);
    QCOMPARE(first.colours, second.colours);
    QCOMPARE(first.indices, second.indices);
    // The pictures' colours, not where they stand, decide the palette: the same
    // pixels with the pictures swapped give the same entries.
    const ChosenPalette swapped = PaletteChoice::choose({pictures[1], pictures[0]}, rules);
    QCOMPARE(swapped.colours, first.colours);
}

void PaletteChoiceTest::badInputIsRefused_data()
{
    QTest::addColumn<std::vector<PalettePixels>>("pictures");
    QTest::addColumn<PaletteRules>("rules");
    QTest::addColumn<QString>("reasonHas");
    const std::vector<PalettePixels> photo{gradient(QSize(8, 8))};
    // Each row's third column is a fragment that the reason from PictureError must contain.
    QTest::newRow("no colour at all") << photo << rulesOf(0) << "1 to 256 colours";
    QTest::newRow("more than 256 colours") << photo << rulesOf(257) << "not 257";
    QTest::newRow("a pinned entry past the end") << photo << rulesOf(16, 16) << "entry 16";
    QTest::newRow("a pinned entry below -1") << photo << rulesOf(16, -2) << "entry -2";
    PaletteRules negative = rulesOf(256);
    negative.keptTolerance = -1;
    QTest::newRow("a negative tolerance") << photo << negative << "tolerance";
    PalettePixels shortColours = gradient(QSize(8, 8));
    shortColours.colours.pop_back();
    // Removing one pixel's colour leaves 63 colours against the 64 the 8x8 size implies.
    QTest::newRow("a colour missing") << std::vector<PalettePixels>{shortColours} << rulesOf(256) << "63 colours";
    PalettePixels shortRoles = gradient(QSize(8, 8));
    shortRoles.roles.pop_back();
    // The fault is in the second picture, and the reason is expected to count pictures from 1.
    QTest::newRow("a role missing") << std::vector<PalettePixels>{photo[0], shortRoles} << rulesOf(256)
                                    << "Picture 2";
    const std::vector<QRgb> spaced = spacedShades(10, 40);
    // Ten colours at least 40 apart in red or green, with no pin and only 4 entries, cannot share.
    QTest::newRow("10 distant kept colours in 4 entries")
        << std::vector<PalettePixels>{framedGradient(QSize(8, 8), spaced)} << rulesOf(4) << "10 kept colours";
    // With the only entry pinned, no entry is left for the photo's drawn pixels.
    QTest::newRow("one entry, pinned, for a drawn picture") << photo << rulesOf(1, 0) << "do not fit";
    // One apart from the 12-level pairs above that share the midpoint entry; a 13-level gap must
    // be refused.
    QTest::newRow("two greys 13 apart in one entry")
        << std::vector<PalettePixels>{strip({{qRgb(100, 100, 100), PixelRole::Kept, 1},
                                             {qRgb(113, 113, 113), PixelRole::Kept, 1}})}
        << rulesOf(1) << "2 kept colours";
}

void PaletteChoiceTest::badInputIsRefused()
{
    QFETCH(std::vector<PalettePixels>, pictures);
    QFETCH(PaletteRules, rules);
    QFETCH(QString, reasonHas);
    try {
        PaletteChoice::choose(pictures, rules);
        // Reached only if choose returns normally; QFAIL then ends the test as failed.
        QFAIL("no PictureError");
    } catch (const PictureError& error) {
        // Only PictureError is caught; any other exception reaches QTest and fails the row.
        QVERIFY2(error.reason().contains(reasonHas), qPrintable(error.reason()));
    }
}

// Runs the tests with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(PaletteChoiceTest)
#include "PaletteChoiceTest.moc"
