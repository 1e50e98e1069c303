#pragma once

#include "painting/ObjectPainting.h"
#include "painting/PaintingTemplate.h"
#include "painting/Zoom.h"

#include <QImage>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

class PaintingSession;

// Which frame of an object each destination box of a painting paints, at each
// zoom. A box finds its frame by the name the outside tool would export it
// under, the box's sprite name at that zoom: an object cloned from the
// painting's own has its sprites labelled so. When the labels name another
// object, the player points out the box's large frame instead, and its smaller
// frames follow from that frame's own name.
class ObjectFrames
{
public:
    using Frame = ObjectPainting::Frame;

    ObjectFrames(const PaintingTemplate& record, const ObjectPainting& painting);

    std::optional<Frame> frame(int destinationIndex, Zoom zoom) const;
    // The box paints this large frame of the painting's object, and the
    // smaller frames its name leads to.
    void choose(int destinationIndex, Frame large, const ObjectPainting& painting);
    // The box paints into the object no more (its sprite is another now).
    void release(int destinationIndex);
    // Whether the box paints into the object: it has a large frame there.
    bool paints(int destinationIndex) const { return frame(destinationIndex, Zoom::Large).has_value(); }
    bool paintsAny() const;
    // Every box that paints into the object has a frame at every zoom.
    bool everyZoom() const;
    // The names of those boxes' frames found nowhere in the object at the
    // zooms below large, for saying why the large frames alone are painted.
    QStringList missingSmaller() const;

    // The built-in painting the object was cloned from: the first, in the
    // chooser's order, whose every box finds its large frame in the object by
    // name and whose sprites have those frames' outlines; the first by name
    // alone where none has. Nothing when no painting's names are there.
    static const PaintingTemplate* paintingOf(const ObjectPainting& painting);
    // Every frame of the object that draws something at the large zoom: what
    // a player chooses a box's frame among.
    static std::vector<Frame> drawnLargeFrames(const ObjectPainting& painting);
    // What the session's destination boxes show, by the frame each paints, at
    // the zooms the session paints: what ObjectPainting::paint takes. Boxes
    // without a frame are left out.
    std::map<Frame, QImage> painted(const PaintingSession& session) const;

private:
    std::vector<std::array<std::optional<Frame>, allZooms.size()>> m_frames; // by box, then zoom
    std::vector<QString> m_names;                                            // each box's large sprite name
};
