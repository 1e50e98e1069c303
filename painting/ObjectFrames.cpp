/*
 * Matches each destination box of a painting template to frames of the object being painted, in a
 * table with one row per box and one column per zoom. The constructor fills it by each box's
 * default sprite name turned into each zoom's name; choose refills a box's row from a large frame
 * the player picks, and release empties the row. paints, everyZoom and missingSmaller read the
 * table. paintingOf builds a table for each catalogue record to find the built-in painting an
 * object came from, and painted gathers a PaintingSession's box images by frame. Box indices index
 * the table unchecked, so they must lie within the template's boxes.
 */
#include "painting/ObjectFrames.h"

#include "painting/PaintingSession.h"
#include "painting/SpriteFiles.h"
#include "painting/TemplateCatalogue.h"

// m_frames is sized once, each row starting empty, and m_names grows in step below, so both always
// hold one entry per box.
ObjectFrames::ObjectFrames(const PaintingTemplate& record, const ObjectPainting& painting)
    : m_frames(record.DestinationBoxes.size())
{
    for (size_t d = 0; d < record.DestinationBoxes.size(); ++d) {
        m_names.push_back(QString::fromUtf8(record.DestinationBoxes[d].DefaultFileName));
        for (const Zoom zoom : allZooms) {
            const QString name = SpriteFiles::zoomName(m_names.back(), zoom);
            // A zoom that zoomName gives no name for keeps no frame.
            if (!name.isEmpty())
                m_frames[d][size_t(zoom)] = painting.find(name);
        }
    }
}

std::optional<ObjectFrames::Frame> ObjectFrames::frame(int destinationIndex, Zoom zoom) const
{
    return m_frames[size_t(destinationIndex)][size_t(zoom)];
}

void ObjectFrames::choose(int destinationIndex, Frame large, const ObjectPainting& painting)
{
    auto& frames = m_frames[size_t(destinationIndex)];
    const QString& name = painting.object().fileName(large.sprite, large.frame);
    // The chosen frame's own name replaces the template's default, so missingSmaller then reports
    // names derived from the player's choice.
    m_names[size_t(destinationIndex)] = name;
    frames[size_t(Zoom::Large)] = large;
    // Both smaller zooms are set every time, even to nullopt, so frames left from an earlier
    // choice never linger.
    for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
        const QString smaller = SpriteFiles::zoomName(name, zoom);
        frames[size_t(zoom)] = smaller.isEmpty() ? std::nullopt : painting.find(smaller);
    }
}

void ObjectFrames::release(int destinationIndex)
{
    // Only the frames are cleared; m_names keeps the box's last name.
    m_frames[size_t(destinationIndex)] = {};
}

bool ObjectFrames::paintsAny() const
{
    for (size_t d = 0; d < m_frames.size(); ++d)
        if (paints(int(d)))
            return true;
    return false;
}

bool ObjectFrames::everyZoom() const
{
    // Boxes that don't paint are skipped, so a table with no painting boxes counts as complete.
    for (size_t d = 0; d < m_frames.size(); ++d)
        for (const std::optional<Frame>& frame : m_frames[d])
            if (paints(int(d)) && !frame)
                return false;
    return true;
}

QStringList ObjectFrames::missingSmaller() const
{
    QStringList missing;
    for (size_t d = 0; d < m_frames.size(); ++d)
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small})
            if (paints(int(d)) && !m_frames[d][size_t(zoom)]) {
                const QString name = SpriteFiles::zoomName(m_names[d], zoom);
                // A name without the zoom word has no smaller name to look for.
                missing << (name.isEmpty() ? m_names[d] : name);
            }
    // Boxes that share a sprite name would otherwise list it twice.
    missing.removeDuplicates();
    return missing;
}

const PaintingTemplate* ObjectFrames::paintingOf(const ObjectPainting& painting)
{
    // Two paintings name their sprite alike (Still Life Fruit and Flowers):
    // the one whose sprites have the object's outlines is the one it was
    // cloned from, the first by name where none has.
    const PaintingTemplate* first = nullptr;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        const ObjectFrames frames(record, painting);
        bool named = true;
        for (size_t d = 0; d < record.DestinationBoxes.size(); ++d)
            named = named && frames.paints(int(d));
        if (!named)
            continue;
        if (!first)
            first = &record;
        // A session is built only for records whose every box found its large frame, which is also
        // what makes the frame dereference below valid.
        const PaintingSession session(record);
        bool alike = true;
        for (size_t d = 0; d < record.DestinationBoxes.size(); ++d)
            alike = alike &&
                    session.looksLikeItsSprite(int(d), painting.picture(*frames.frame(int(d), Zoom::Large)));
        if (alike)
            return &record;
    }
    // Reached when no named record was alike: either the first named record, or nullptr when none
    // was named.
    return first;
}

std::vector<ObjectFrames::Frame> ObjectFrames::drawnLargeFrames(const ObjectPainting& painting)
{
    std::vector<Frame> frames;
    const ObjectFile& object = painting.object();
    for (size_t sprite = 0; sprite < object.sprites().size(); ++sprite)
        for (size_t at = 0; at < object.sprites()[sprite].sprite.frames.size(); ++at) {
            const Frame frame{sprite, at};
            // Frames with no file name are left out, as are frames drawn at other zooms.
            if (!object.fileName(sprite, at).isEmpty() && painting.zoom(frame) == Zoom::Large)
                frames.push_back(frame);
        }
    return frames;
}

std::map<ObjectFrames::Frame, QImage> ObjectFrames::painted(const PaintingSession& session) const
{
    std::map<Frame, QImage> painted;
    for (size_t d = 0; d < m_frames.size(); ++d)
        for (const Zoom zoom : allZooms) {
            // On reaching a zoom other than large when the session paints large only, the rest of
            // this box's zooms are skipped.
            if (zoom != Zoom::Large && !session.paintsEveryZoom())
                break;
            if (const std::optional<Frame>& frame = m_frames[d][size_t(zoom)])
                painted[*frame] = session.destination(int(d), zoom).Image();
        }
    return painted;
}
