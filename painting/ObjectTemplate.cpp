/*
 * Turns a checked PaintingObject into the PaintingTemplate record the editor and the painting
 * session read for a built-in painting. The constructor picks the layout from the counts of
 * sources and sprites and names the boxes to match it. It then lists each sprite's placements
 * against those box names. Every text field of the record points into a UTF-8 copy that keep()
 * holds in m_texts, so the record stays usable only while this object lives.
 */
#include "painting/ObjectTemplate.h"

ObjectTemplate::ObjectTemplate(PaintingObject object, QString fileName)
    : m_object(std::move(object)), m_fileName(std::move(fileName))
{
    // The layout follows from the counts. Three sources give ThreeFrame. Otherwise two sprites
    // give TwoPart. Anything else is SingleFrame, so one source with two sprites is TwoPart.
    const bool threeFrames = m_object.sources.size() == 3;
    const bool twoSprites = m_object.sprites.size() == 2;
    m_record.ChooserOption = 0;
    m_record.ChooserCaption = keep(m_object.name);
    m_record.ChooserGroup = keep(QStringLiteral("Objects of your own"));
    // With no file name the title reads "Object new".
    m_record.WindowName =
        keep(QStringLiteral("Object %1").arg(m_fileName.isEmpty() ? QStringLiteral("new") : m_fileName));
    m_record.ObjectName = keep(m_object.name);
    m_record.Layout = threeFrames  ? LayoutKind::ThreeFrame
                      : twoSprites ? LayoutKind::TwoPart
                                   : LayoutKind::SingleFrame;
    // The boxes are named as the editor's layout of that shape names them.
    const char* const threeNames[] = {"Picture3", "Picture2", "Picture4"};
    // Three sources take Picture3, Picture2 and Picture4 in that order. A single source is always
    // Picture2.
    for (size_t i = 0; i < m_object.sources.size(); ++i)
        m_record.SourceBoxes.push_back({threeFrames ? threeNames[i] : "Picture2", m_object.sources[i].width(),
                                        m_object.sources[i].height()});
    for (size_t s = 0; s < m_object.sprites.size(); ++s) {
        const char* box = s == 0 ? "Picture1" : "Picture3";
        m_record.DestinationBoxes.push_back({box, keep(m_object.sprites[s].file)});
        // p.source indexes the boxes just pushed, so it must be below the source count. check()
        // demands this, and it also gives every sprite at least one placement for the front()
        // calls below.
        for (const PaintingObject::Placement& p : m_object.sprites[s].placements)
            m_record.Placements.push_back({m_record.SourceBoxes[size_t(p.source)].BoxName, box, p.SkewAngle,
                                           p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight,
                                           p.DestinationX, p.DestinationY});
    }
    // Two sprites painted at one slant are two wall tiles; at two, two views.
    m_record.ShowsOverlapNote = twoSprites && m_object.sprites[0].placements.front().SkewAngle ==
                                                  m_object.sprites[1].placements.front().SkewAngle;
    m_record.hasWindowIcon = true;
    m_record.assetName = nullptr;
    m_record.ownObject = true;
}

// A deque keeps earlier elements in place when one is appended, so each pointer handed out before
// stays valid as more texts are kept.
const char* ObjectTemplate::keep(const QString& text)
{
    m_texts.push_back(text.toUtf8());
    return m_texts.back().constData();
}
