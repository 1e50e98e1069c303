#include "painting/ObjectFrames.h"

#include "painting/PaintingSession.h"
#include "painting/SpriteFiles.h"
#include "painting/TemplateCatalogue.h"

ObjectFrames::ObjectFrames(const PaintingTemplate& record, const ObjectPainting& painting)
    : m_frames(record.DestinationBoxes.size())
{
    for (size_t d = 0; d < record.DestinationBoxes.size(); ++d) {
        m_names.push_back(QString::fromUtf8(record.DestinationBoxes[d].DefaultFileName));
        for (const Zoom zoom : allZooms) {
            const QString name = SpriteFiles::zoomName(m_names.back(), zoom);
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
    m_names[size_t(destinationIndex)] = name;
    frames[size_t(Zoom::Large)] = large;
    for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
        const QString smaller = SpriteFiles::zoomName(name, zoom);
        frames[size_t(zoom)] = smaller.isEmpty() ? std::nullopt : painting.find(smaller);
    }
}

void ObjectFrames::release(int destinationIndex)
{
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
    missing.removeDuplicates();
    return missing;
}

const PaintingTemplate* ObjectFrames::paintingOf(const ObjectPainting& painting)
{
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        const ObjectFrames frames(record, painting);
        bool all = true;
        for (size_t d = 0; d < record.DestinationBoxes.size(); ++d)
            all = all && frames.paints(int(d));
        if (all)
            return &record;
    }
    return nullptr;
}

std::vector<ObjectFrames::Frame> ObjectFrames::drawnLargeFrames(const ObjectPainting& painting)
{
    std::vector<Frame> frames;
    const ObjectFile& object = painting.object();
    for (size_t sprite = 0; sprite < object.sprites().size(); ++sprite)
        for (size_t at = 0; at < object.sprites()[sprite].sprite.frames.size(); ++at) {
            const Frame frame{sprite, at};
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
            if (zoom != Zoom::Large && !session.paintsEveryZoom())
                break;
            if (const std::optional<Frame>& frame = m_frames[d][size_t(zoom)])
                painted[*frame] = session.destination(int(d), zoom).Image();
        }
    return painted;
}
