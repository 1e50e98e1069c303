#pragma once

#include <QRgb>
#include <QSize>
#include <QtGlobal>

#include <vector>

// What a pixel is to the palette: left out of it (it is drawn with the pinned
// entry, or with entry 0), one whose colour must survive almost unchanged, or
// one whose colour the palette approximates as well as it can.
enum class PixelRole : quint8
{
    Unused,
    Kept,
    Free,
};

// One picture's pixels: row-major, size.width() * size.height() entries each.
// Alpha is ignored: every colour is taken as opaque.
struct PalettePixels
{
    QSize size;
    std::vector<QRgb> colours;
    std::vector<PixelRole> roles;
};

struct PaletteRules
{
    // At most this many colours (1..256).
    int size = 256;
    // When >= 0: this entry holds pinnedColour, and only Unused pixels are given
    // it, since a program that reads it as "not drawn" would drop any other pixel.
    int pinnedIndex = -1;
    QRgb pinnedColour = 0;
    // A Kept pixel is never drawn with a colour further than this from its own on
    // any channel.
    int keptTolerance = 6;
    // Kept colours this close (per channel, to the colour they share) may share one
    // entry, where the entry freed does more for the Free pixels than it did for
    // them (rare near-equal shades of a rich frame); without Free pixels that need
    // the room each Kept colour keeps an entry of its own. At most keptTolerance
    // counts; more is used only when the Kept colours would not fit otherwise.
    // Measured on painted sprites with a frame of 84 colours (tools/palette-quality),
    // 6 rather than 3 lowers the canvas's error by 2% but raises the frame's from
    // 0.04 to 0.6 levels: more than the canvas gains, counted per pixel.
    int keptMerge = 3;
    // Error diffusion among Free pixels only: Kept pixels take their own colour,
    // and no error crosses into them or out of them. Off by default: a sprite's
    // canvas has some 17 pixels per entry, too few for bands to show, and on
    // painted photos diffusion raised the mean error by a quarter and sprinkled
    // odd-coloured pixels over flat skin and sky.
    bool dither = false;
};

struct ChosenPalette
{
    // At most rules.size entries, alpha 0xFF. Entries no pixel uses (below a
    // pinned index that would otherwise be missing) are black.
    std::vector<QRgb> colours;
    // One per input picture, one per pixel; Unused pixels get pinnedIndex (or 0).
    std::vector<std::vector<quint8>> indices;
};

// One palette for several pictures (a sprite's frames at every zoom), and every
// pixel's entry in it. Kept colours are clustered first, within keptMerge, into
// entries of their own; the rest go to the Free colours by a variance split of
// their histogram refined by k-medians (the error that counts is the mean
// distance per channel), both over the colours grouped by their six highest
// bits, which may also use the Kept entries; each pixel then takes the entry
// nearest its own colour.
// Integer arithmetic throughout and no order taken from a hash, so that the same
// input gives the same bytes on every platform.
class PaletteChoice
{
public:
    // Throws PictureError on pictures whose sizes do not match their pixels, rules
    // out of range, or Kept colours that no palette of rules.size entries can hold
    // within keptTolerance.
    static ChosenPalette choose(const std::vector<PalettePixels>& pictures, const PaletteRules& rules);
};
