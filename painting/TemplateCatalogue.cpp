/*
 * Keeps the fixed table of painting templates and the lookups that find a record in it.
 * makeCatalogue builds the table, and all() runs it once and keeps the result in a function-local
 * static. The other lookups walk that table in its order, so every pointer they hand out stays
 * valid for the rest of the run. byChooserOption and byWindowName return the first record whose
 * field matches, or nullptr; byCaption returns an exact match alone, else every record the words
 * begin. The two PaintingTemplate lookups search one record's boxes by name.
 */
#include "painting/TemplateCatalogue.h"

#include <cstring>

// Finds the first source box whose name equals boxName exactly, case included, by strcmp, so
// boxName must be a NUL-terminated string. The pointer is into this record's SourceBoxes and lives
// as long as the record does; an unknown name gives nullptr, e.g. Picture3 on any single-frame
// record.
const SourceBox* PaintingTemplate::sourceBox(const char* boxName) const
{
    // A linear scan over the few boxes a record has: one, or three for the three-frame record.
    for (const SourceBox& box : SourceBoxes)
        if (std::strcmp(box.BoxName, boxName) == 0)
            return &box;
    return nullptr;
}

// Gives the position in DestinationBoxes of the first box named boxName, or -1 when none is. In
// the table Picture1 is always at 0, and Picture3, on two-part records, is at 1; spriteName
// numbers a sprite file by this index plus one, so Picture3 is sprite 2.
int PaintingTemplate::destinationIndex(const char* boxName) const
{
    // Index-based so that a position, not a pointer, comes back; each record here has one or two
    // destination boxes.
    for (std::size_t i = 0; i < DestinationBoxes.size(); ++i)
        if (std::strcmp(DestinationBoxes[i].BoxName, boxName) == 0)
            return int(i);
    return -1;
}

namespace TemplateCatalogue {

namespace {

// One record per painting object, in chooser order. The values are the outside
// tool's own: placements that put the painting exactly onto the canvas of each
// exported sprite, and the sprite file names it writes. Option numbers and window
// names do not run in step, and two templates propose the same file name: both
// are as the players know them.
std::vector<PaintingTemplate> makeCatalogue()
{
    // Designated initializers must follow PaintingTemplate's declaration order, and fields left
    // out, like sourceBoxLeft, buttonTop and hasWindowIcon on most records, keep their defaults.
    // Each placement is one pixel narrower than its source box and one to four pixels shorter,
    // e.g. Warhol's 47 by 61 box and 46 by 59 placement. In front-facing two-part records the
    // second tile is placed about 64 pixels left and 32 down from the first, e.g. Mondrian's
    // 29,151 and -35,184, and only those set ShowsOverlapNote; the ne and se pairs flip the skew
    // to -27 and place the second tile further right.
    return {
        {
            .ChooserOption = 1,
            .ChooserCaption = "Still Life Fruit",
            .ChooserGroup = "The Sims - Paintings",
            .WindowName = "Form1",
            .ObjectName = "Paintings - Painting - Still Life Fruit",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 55, 59}},
            .DestinationBoxes = {{"Picture1", "Flowers_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 54, 58, 11, 173}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 450},
            .assetName = "still-life-fruit",
        },
        {
            .ChooserOption = 2,
            .ChooserCaption = "Warhol",
            .ChooserGroup = "The Sims - Paintings",
            .WindowName = "Form3",
            .ObjectName = "Paintings - Painting - Warhol",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 47, 61}},
            .DestinationBoxes = {{"Picture1", "Warhol_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 46, 59, 19, 171}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "warhol",
        },
        {
            .ChooserOption = 3,
            .ChooserCaption = "X Abstract",
            .ChooserGroup = "The Sims - Paintings",
            .WindowName = "Form4",
            .ObjectName = "Paintings - Painting - X Abstract",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 41, 79}},
            .DestinationBoxes = {{"Picture1", "AbstractBold_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 40, 78, 21, 161}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "x-abstract",
        },
        {
            .ChooserOption = 4,
            .ChooserCaption = "C Velvet Clown",
            .ChooserGroup = "The Sims - Paintings",
            .WindowName = "Form5",
            .ObjectName = "Paintings - Painting - C Velvet Clown",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 26, 45}},
            .DestinationBoxes = {{"Picture1", "Velvet-Clown_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 25, 42, 28, 167}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "c-velvet-clown",
        },
        {
            .ChooserOption = 5,
            .ChooserCaption = "Flowers",
            .ChooserGroup = "The Sims - Paintings",
            .WindowName = "Form6",
            .ObjectName = "Paintings - Painting - Flowers",
            .Layout = LayoutKind::ThreeFrame,
            .SourceBoxes = {{"Picture3", 19, 31}, {"Picture2", 19, 31}, {"Picture4", 19, 31}},
            .DestinationBoxes = {{"Picture1", "Flowers_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 18, 29, 29, 167},
                           {"Picture3", "Picture1", 27.0f, 0, 0, 18, 29, 29, 129},
                           {"Picture4", "Picture1", 27.0f, 0, 0, 18, 29, 29, 204}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "flowers",
        },
        {
            .ChooserOption = 6,
            .ChooserCaption = "Castle 1",
            .ChooserGroup = "Livin Large - Paintings2",
            .WindowName = "Form7",
            .ObjectName = "Paintings2 - Painting - Castle 1",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 44, 78}},
            .DestinationBoxes = {{"Picture1", "Castle-1_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 43, 77, 16, 145}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "castle-1",
        },
        {
            .ChooserOption = 7,
            .ChooserCaption = "Retro 1",
            .ChooserGroup = "Livin Large - Paintings2",
            .WindowName = "Form10",
            .ObjectName = "Paintings2 - Painting - Retro 1",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 55, 94}},
            .DestinationBoxes = {{"Picture1", "Vegas-2_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 54, 90, 14, 166}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "retro-1",
        },
        {
            .ChooserOption = 8,
            .ChooserCaption = "Mondrian",
            .ChooserGroup = "The Sims - Paintings",
            .WindowName = "Form14",
            .ObjectName = "Paintings - Painting - Mondrian",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 83, 70}},
            .DestinationBoxes = {{"Picture1", "tile-1_large_front_p.bmp"},
                                 {"Picture3", "tile-2_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 82, 68, 29, 151},
                           {"Picture2", "Picture3", 27.0f, 0, 0, 82, 67, -35, 184}},
            .ShowsOverlapNote = true,
            .clientSize = {489, 512},
            .sourceBoxLeft = 40,
            .buttonTop = 104,
            .assetName = "mondrian",
        },
        {
            .ChooserOption = 9,
            .ChooserCaption = "Vegas 1",
            .ChooserGroup = "Livin Large - Paintings2",
            .WindowName = "Form11",
            .ObjectName = "Paintings2 - Painting - Vegas 1",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 32, 66}},
            .DestinationBoxes = {{"Picture1", "Vegas-1_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 31, 65, 24, 148}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "vegas-1",
        },
        {
            .ChooserOption = 10,
            .ChooserCaption = "Vegas 3",
            .ChooserGroup = "Livin Large - Paintings2",
            .WindowName = "Form12",
            .ObjectName = "Paintings2 - Painting - Vegas 3",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 35, 69}},
            .DestinationBoxes = {{"Picture1", "Vegas-3_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 34, 68, 23, 147}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "vegas-3",
        },
        {
            .ChooserOption = 11,
            .ChooserCaption = "Retro 3",
            .ChooserGroup = "Livin Large - Paintings2",
            .WindowName = "Form13",
            .ObjectName = "Paintings2 - Painting - Retro 3",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 52, 145}},
            .DestinationBoxes = {{"Picture1", "Retro-3_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 51, 143, 16, 130}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 450},
            .assetName = "retro-3",
        },
        {
            .ChooserOption = 12,
            .ChooserCaption = "Cafe - Poster",
            .ChooserGroup = "Unleashed - Paintings7",
            .WindowName = "Form8",
            .ObjectName = "Paintings7 - Painting - Cafe - Poster",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 47, 93}},
            .DestinationBoxes = {{"Picture1", "Cafe-Poster_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 46, 92, 18, 146}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 450},
            .assetName = "cafe-poster",
        },
        {
            .ChooserOption = 13,
            .ChooserCaption = "Pet Store - Small",
            .ChooserGroup = "Unleashed - Paintings7",
            .WindowName = "Form9",
            .ObjectName = "Paintings7 - Painting - Pet Store - Small",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 52, 93}},
            .DestinationBoxes = {{"Picture1", "small-pet_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 51, 92, 12, 145}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "pet-store-small",
        },
        {
            .ChooserOption = 14,
            .ChooserCaption = "Vegas2",
            .ChooserGroup = "Livin Large - Paintings2",
            .WindowName = "Form15",
            .ObjectName = "Paintings2 - Painting - Vegas 2",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 60, 107}},
            .DestinationBoxes = {{"Picture1", "Vegas-2-tile-1_large_front_p.bmp"},
                                 {"Picture3", "Vegas-2-tile-2_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 59, 106, 41, 139},
                           {"Picture2", "Picture3", 27.0f, 0, 0, 59, 106, -23, 171}},
            .ShowsOverlapNote = true,
            .clientSize = {489, 513},
            .sourceBoxLeft = 56,
            .buttonTop = 136,
            .assetName = "vegas-2",
        },
        {
            .ChooserOption = 15,
            .ChooserCaption = "M Abstract",
            .ChooserGroup = "The Sims - Paintings",
            .WindowName = "Form16",
            .ObjectName = "Paintings - Painting - M Abstract",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 58, 40}},
            .DestinationBoxes = {{"Picture1", "tile-1_large_ne_p.bmp"},
                                 {"Picture3", "tile-1_large_se_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 57, 39, 13, 177},
                           {"Picture2", "Picture3", -27.0f, 0, 0, 57, 39, 65, 148}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 513},
            .sourceBoxLeft = 56,
            .buttonTop = 72,
            .assetName = "m-abstract",
        },
        {
            .ChooserOption = 16,
            .ChooserCaption = "Castle 3 Tapestry",
            .ChooserGroup = "Livin Large - Paintings2",
            .WindowName = "Form17",
            .ObjectName = "Paintings2 - Painting - Castle 3 - Tapestry",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 56, 195}},
            .DestinationBoxes = {{"Picture1", "Heraldic-shield_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 55, 194, 13, 137}},
            .ShowsOverlapNote = false,
            .clientSize = {489, 449},
            .assetName = "castle-3-tapestry",
        },
        {
            .ChooserOption = 17,
            .ChooserCaption = "Castle 5",
            .ChooserGroup = "Livin Large - Paintings2",
            .WindowName = "Form18",
            .ObjectName = "Paintings2 - Painting - Castle 5",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 105, 193}},
            .DestinationBoxes = {{"Picture1", "Castle-5-tile-1_large_front_p.bmp"},
                                 {"Picture3", "Castle-5-tile-2_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 104, 192, 20, 136},
                           {"Picture2", "Picture3", 27.0f, 0, 0, 104, 192, -44, 168}},
            .ShowsOverlapNote = true,
            .clientSize = {489, 513},
            .sourceBoxLeft = 32,
            .buttonTop = 224,
            .assetName = "castle-5",
        },
        {
            .ChooserOption = 18,
            .ChooserCaption = "Pet Store - Large",
            .ChooserGroup = "Unleashed - Paintings7",
            .WindowName = "Form21",
            .ObjectName = "Paintings7 - Painting - Pet Store - Large",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 121, 95}},
            .DestinationBoxes = {{"Picture1", "PetStoreLarge_large_front_p.bmp"},
                                 {"Picture3", "PetStoreLarge2_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 120, 94, 10, 144},
                           {"Picture2", "Picture3", 27.0f, 0, 0, 120, 94, -54, 176}},
            .ShowsOverlapNote = true,
            .clientSize = {489, 513},
            .sourceBoxLeft = 24,
            .buttonTop = 120,
            .assetName = "pet-store-large",
        },
        {
            .ChooserOption = 19,
            .ChooserCaption = "Admiral",
            .ChooserGroup = "Hot Date - Paintings5",
            .WindowName = "Form22",
            .ObjectName = "Paintings5 - Painting - Admiral",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 48, 77}},
            .DestinationBoxes = {{"Picture1", "Admiral_large_ne_p.bmp"},
                                 {"Picture3", "Admiral_large_se_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 47, 76, 17, 143},
                           {"Picture2", "Picture3", -27.0f, 0, 0, 47, 76, 70, 119}},
            .ShowsOverlapNote = false,
            .clientSize = {490, 513},
            .sourceBoxLeft = 56,
            .buttonTop = 104,
            .hasWindowIcon = false,
            .assetName = "admiral",
        },
        {
            .ChooserOption = 20,
            .ChooserCaption = "Soda",
            .ChooserGroup = "Hot Date - Paintings5",
            .WindowName = "Form23",
            .ObjectName = "Paintings5 - Painting - Soda",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 54, 97}},
            .DestinationBoxes = {{"Picture1", "Soda_large_ne_p.bmp"}, {"Picture3", "Soda_large_se_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 53, 96, 11, 143},
                           {"Picture2", "Picture3", -27.0f, 0, 0, 53, 96, 71, 116}},
            .ShowsOverlapNote = false,
            .clientSize = {490, 513},
            .sourceBoxLeft = 56,
            .buttonTop = 128,
            .assetName = "soda",
        },
        {
            .ChooserOption = 21,
            .ChooserCaption = "Retro 2",
            .ChooserGroup = "Livin Large - Paintings2",
            .WindowName = "Form24",
            .ObjectName = "Paintings2 - Painting - Retro 2",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 105, 197}},
            .DestinationBoxes = {{"Picture1", "Retro-2-tile-1_large_front_p.bmp"},
                                 {"Picture3", "Retro-2-tile-2_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 104, 196, 22, 127},
                           {"Picture2", "Picture3", 27.0f, 0, 0, 104, 196, -42, 160}},
            .ShowsOverlapNote = true,
            .clientSize = {489, 514},
            .sourceBoxLeft = 32,
            .buttonTop = 224,
            .assetName = "retro-2",
        },
        {
            .ChooserOption = 22,
            .ChooserCaption = "Navajo Rug",
            .ChooserGroup = "House Party - Paintings3",
            .WindowName = "Form27",
            .ObjectName = "Paintings3 - Painting - Navajo Rug - Wall",
            .Layout = LayoutKind::SingleFrame,
            .SourceBoxes = {{"Picture2", 53, 140}},
            .DestinationBoxes = {{"Picture1", "Navajo-Rug_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 52, 139, 17, 161}},
            .ShowsOverlapNote = false,
            .clientSize = {490, 449},
            .assetName = "navajo-rug",
        },
        {
            .ChooserOption = 23,
            .ChooserCaption = "Black Light",
            .ChooserGroup = "House Party - Paintings3",
            .WindowName = "Form25",
            .ObjectName = "Paintings3 - Painting - Black Light",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 63, 79}},
            .DestinationBoxes = {{"Picture1", "BlackLight-Lumi-1_large_front_p.bmp"},
                                 {"Picture3", "BlackLight-Lumi-2_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 62, 78, 47, 185},
                           {"Picture2", "Picture3", 27.0f, 0, 0, 62, 78, -18, 217}},
            .ShowsOverlapNote = true,
            .clientSize = {490, 513},
            .sourceBoxLeft = 48,
            .buttonTop = 104,
            .assetName = "black-light",
        },
        {
            .ChooserOption = 24,
            .ChooserCaption = "Neon",
            .ChooserGroup = "House Party - Paintings3",
            .WindowName = "Form26",
            .ObjectName = "Paintings3 - Painting - Neon",
            .Layout = LayoutKind::TwoPart,
            .SourceBoxes = {{"Picture2", 97, 121}},
            .DestinationBoxes = {{"Picture1", "Neon-Tile-1_large_front_p.bmp"},
                                 {"Picture3", "Neon-Tile-2_large_front_p.bmp"}},
            .Placements = {{"Picture2", "Picture1", 27.0f, 0, 0, 96, 120, 14, 133},
                           {"Picture2", "Picture3", 27.0f, 0, 0, 96, 120, -50, 165}},
            .ShowsOverlapNote = true,
            .clientSize = {489, 513},
            .sourceBoxLeft = 32,
            .buttonTop = 152,
            .assetName = "neon",
        }};
}

} // namespace

const std::vector<PaintingTemplate>& all()
{
    // Built on the first call only; C++ runs a function-local static's initializer once, even when
    // several threads call at the same time, and the vector is never changed afterwards, so
    // pointers to its records stay valid.
    static const std::vector<PaintingTemplate> catalogue = makeCatalogue();
    // Returned by reference: a copy would hold records at addresses other than those the lookups
    // return.
    return catalogue;
}

const PaintingTemplate* byChooserOption(int option)
{
    // Matches the ChooserOption field instead of indexing, so the lookup does not depend on the
    // table's order; an option outside 1 to 24, such as 0, gives nullptr.
    for (const PaintingTemplate& record : all())
        if (record.ChooserOption == option)
            return &record;
    // Callers must check for this before using the record.
    return nullptr;
}

const PaintingTemplate* byWindowName(const QString& windowName)
{
    // An exact, case-sensitive comparison, so form1 finds nothing. Window names are unique in the
    // table but not consecutive: no record has Form2, and option 7 is Form10.
    for (const PaintingTemplate& record : all())
        if (windowName == QLatin1String(record.WindowName))
            return &record;
    return nullptr;
}

std::vector<const PaintingTemplate*> byCaption(const QString& words)
{
    // "vegas 2" names Vegas2 as well as "vegas2" does.
    const auto folded = [](QString text) { return text.remove(QLatin1Char(' ')).toCaseFolded(); };
    // The words and each caption go through the same fold, which drops spaces only. Hyphens stay,
    // so pet store small finds nothing, while pet store - small and petstore-s both find Pet Store
    // - Small.
    const QString wanted = folded(words);
    // Collects the records whose folded caption starts with the words; it is also the empty answer
    // for blank words.
    std::vector<const PaintingTemplate*> begun;
    // Words of nothing but spaces fold to empty, and every caption starts with the empty string,
    // so without this return they would name all 24 records.
    if (wanted.isEmpty())
        return begun;
    // Scans in chooser order, so begun keeps that order, and an exact match still returns alone
    // even after earlier records began with the words.
    for (const PaintingTemplate& record : all()) {
        // Folded anew for each record on every call, which with 24 short captions is a small scan.
        const QString caption = folded(QLatin1String(record.ChooserCaption));
        // A full spelling returns that record alone at once and drops any prefix matches already
        // gathered; otherwise prefix matches pile up in table order, e.g. vegas gives Vegas 1,
        // Vegas 3 and Vegas2, options 9, 10 and 14.
        if (caption == wanted)
            return {&record};
        if (caption.startsWith(wanted))
            begun.push_back(&record);
    }
    // Empty when no caption begins with the words.
    return begun;
}

} // namespace TemplateCatalogue
