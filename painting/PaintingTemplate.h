#pragma once

#include <QSize>
#include <QtGlobal>

#include <vector>

// Which editor layout a template's window uses.
enum class LayoutKind
{
    SingleFrame, // one source box, one destination box
    ThreeFrame,  // three source boxes, one destination box (Flowers)
    TwoPart,     // one source box, two destination boxes: two wall tiles or two views
};

struct SourceBox
{
    const char* BoxName;
    int Width;
    int Height;
};

struct DestinationBox
{
    const char* BoxName;
    const char* DefaultFileName;
};

// The arguments of one run of the skew renderer. SourceWidth and SourceHeight are
// spans: the rectangle covers one more column and row than they say.
struct SkewPlacement
{
    const char* Source;
    const char* Destination;
    float SkewAngle;
    qint32 SourceX;
    qint32 SourceY;
    qint32 SourceWidth;
    qint32 SourceHeight;
    qint32 DestinationX;
    qint32 DestinationY;
};

// Everything that differs from one painting object to the next. Its texts are
// UTF-8: a player's own object may be named in any script.
struct PaintingTemplate
{
    int ChooserOption;
    const char* ChooserCaption;
    const char* ChooserGroup;
    const char* WindowName;
    const char* ObjectName;
    LayoutKind Layout;
    std::vector<SourceBox> SourceBoxes;
    std::vector<DestinationBox> DestinationBoxes;
    std::vector<SkewPlacement> Placements;
    bool ShowsOverlapNote;

    // The editor window's client area, and for TwoPart the left of the source box
    // (L) and the top of the buttons beneath it (T).
    QSize clientSize;
    int sourceBoxLeft = 0;
    int buttonTop = 0;
    bool hasWindowIcon = true;
    // Stem of the built-in images' file names; none for a player's own object.
    const char* assetName = nullptr;
    // A player's object, made from an object file (PaintingObject.h): it has no
    // built-in images, and the editor lays it out for its boxes' sizes.
    bool ownObject = false;

    const SourceBox* sourceBox(const char* boxName) const;
    int destinationIndex(const char* boxName) const; // -1 if there is none
};
