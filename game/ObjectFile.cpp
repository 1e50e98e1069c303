/*
 * Opens an object file and ties its sprites, palettes and draw groups together for painting.
 * read() parses the container, decodes every SPR2 and DGRP and checks that each drawing names a
 * frame its sprite has. It then gives every drawn frame a unique export file name. findFile maps
 * such a name back to a sprite and frame, and views lists where a frame is drawn. replaceSprite
 * writes a painted sprite and its colours back into the chunks, so a later write of m_file carries
 * them.
 */
#include "game/ObjectFile.h"

#include "game/ObjectFileError.h"

#include <algorithm>
#include <map>

ObjectFile ObjectFile::read(const QByteArray& bytes)
{
    ObjectFile object;
    object.m_file = IffFile::read(bytes);
    // Frames are counted across all sprites, not per sprite.
    size_t frames = 0;
    for (const IffChunk& chunk : object.m_file.chunks()) {
        if (chunk.is("SPR2")) {
            object.m_sprites.push_back({chunk.id, chunk.name(), Spr2Sprite::read(chunk)});
            frames += object.m_sprites.back().sprite.frames.size();
            if (frames > Spr2Sprite::mostFrames)
                throw ObjectFileError(QStringLiteral("The object's sprites hold more than %1 frames, more than any "
                                                     "object of The Sims.")
                                          .arg(Spr2Sprite::mostFrames));
        } else if (chunk.is("PALT")) {
            // Its result is dropped: it is read for what reading it checks.
            PaltPalette::read(chunk);
        } else if (chunk.is("DGRP")) {
            object.m_drawGroups.push_back(DrawGroup::read(chunk));
        }
    }
    // A draw group may name sprites kept in the game's shared files; one that
    // names a frame a sprite of this file lacks is damaged.
    size_t groupIndex = 0;
    for (const IffChunk& chunk : object.m_file.chunks()) {
        if (!chunk.is("DGRP"))
            continue;
        for (const DrawGroup::Drawing& drawing : object.m_drawGroups[groupIndex++].drawings) {
            // An ID above 0xFFFF matches no chunk. A sprite this file lacks is not checked at all.
            const Sprite* drawn = drawing.spriteId <= 0xFFFF ? object.sprite(quint16(drawing.spriteId)) : nullptr;
            if (drawn && drawing.frame >= drawn->sprite.frames.size())
                throw ObjectFileError::damaged(chunk.describe(),
                                               QStringLiteral("draws frame %1 of SPR2 #%2, which has %3 frames")
                                                   .arg(drawing.frame)
                                                   .arg(drawing.spriteId)
                                                   .arg(drawn->sprite.frames.size()));
        }
    }
    // Run last, after every sprite has been read.
    object.nameFrames();
    return object;
}

const ObjectFile::Sprite* ObjectFile::sprite(quint16 id) const
{
    for (const Sprite& candidate : m_sprites) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

std::vector<QRgb> ObjectFile::palette(const Sprite& sprite) const
{
    const IffChunk* chunk =
        sprite.sprite.paletteId <= 0xFFFF ? m_file.find("PALT", quint16(sprite.sprite.paletteId)) : nullptr;
    if (!chunk)
        throw ObjectFileError(QStringLiteral("The object file is damaged: SPR2 #%1 is drawn in palette #%2, which "
                                             "the file does not hold.")
                                  .arg(sprite.id)
                                  .arg(sprite.sprite.paletteId));
    return PaltPalette::read(*chunk).colours;
}

void ObjectFile::nameFrames()
{
    // One list of names per sprite, parallel to m_sprites. A frame that is not drawn keeps an
    // empty name.
    m_fileNames.assign(m_sprites.size(), {});
    std::map<QString, int> uses;
    for (size_t index = 0; index < m_sprites.size(); ++index) {
        const Sprite& sprite = m_sprites[index];
        // A label "big table" becomes the stem "big-table". An empty label becomes "sprite-130"
        // for ID 130.
        QString stem = sprite.label;
        stem.replace(QLatin1Char(' '), QLatin1Char('-'));
        // A name that could leave the export's folder is no name.
        stem.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
        if (stem.isEmpty())
            stem = QStringLiteral("sprite-%1").arg(sprite.id);
        const std::vector<SpriteFrame>& frames = sprite.sprite.frames;
        std::vector<QString>& names = m_fileNames[index];
        names.assign(frames.size(), {});
        // Views are numbered within each zoom of 0, 1 and 2, among that zoom's drawn frames only.
        for (int zoom = 0; zoom < 3; ++zoom) {
            std::vector<size_t> drawn;
            for (size_t frame = 0; frame < frames.size(); ++frame) {
                if (sprite.sprite.zoomOf(int(frame)) == zoom && frames[frame].drawn())
                    drawn.push_back(frame);
            }
            for (size_t view = 0; view < drawn.size(); ++view) {
                QString word = QStringLiteral("view%1").arg(view + 1);
                // One drawn frame is "front". Two are "ne" and "se". Three or more are view1,
                // view2 and so on.
                if (drawn.size() == 1) {
                    word = QStringLiteral("front");
                } else if (drawn.size() == 2) {
                    // By the slope; two frames that slope alike, by their order.
                    const bool firstRises = frames[drawn[0]].risesToTheRight();
                    const bool secondRises = frames[drawn[1]].risesToTheRight();
                    // When only the second frame rises, it is "ne" and the first is "se". When
                    // both slope alike, the first is "ne".
                    const bool rises = firstRises != secondRises ? frames[drawn[view]].risesToTheRight() : view == 0;
                    word = rises ? QStringLiteral("ne") : QStringLiteral("se");
                }
                names[drawn[view]] = QStringLiteral("%1_%2_%3_p.bmp")
                                         .arg(stem, QLatin1String(Spr2Sprite::zoomWord(zoom)), word);
            }
        }
        for (const QString& name : names) {
            if (!name.isEmpty())
                ++uses[name.toLower()];
        }
    }
    // Two sprites under one label: both are told apart by their IDs.
    for (size_t index = 0; index < m_sprites.size(); ++index) {
        for (QString& name : m_fileNames[index]) {
            if (!name.isEmpty() && uses[name.toLower()] > 1)
                name.insert(name.indexOf(QLatin1Char('_')), QStringLiteral("-%1").arg(m_sprites[index].id));
        }
    }
}

bool ObjectFile::findFile(const QString& fileName, size_t& spriteIndex, size_t& frame) const
{
    for (size_t index = 0; index < m_fileNames.size(); ++index) {
        for (size_t at = 0; at < m_fileNames[index].size(); ++at) {
            // The first match wins. On no match the out parameters are left as they were.
            if (!m_fileNames[index][at].isEmpty() && m_fileNames[index][at].compare(fileName, Qt::CaseInsensitive) == 0) {
                spriteIndex = index;
                frame = at;
                return true;
            }
        }
    }
    return false;
}

std::vector<ObjectFile::View> ObjectFile::views(quint16 spriteId, quint32 frame) const
{
    std::vector<View> found;
    for (const DrawGroup& group : m_drawGroups) {
        for (const DrawGroup::Drawing& drawing : group.drawings) {
            if (drawing.spriteId != spriteId || drawing.frame != frame)
                continue;
            // Zooms are not told apart: one direction seen at three zooms is one view.
            const bool known = std::any_of(found.begin(), found.end(), [&drawing](const View& view) {
                return view.direction == drawing.direction && view.mirrored == drawing.mirrored;
            });
            if (!known)
                found.push_back({drawing.direction, drawing.mirrored});
        }
    }
    // Ordered by direction, then unmirrored before mirrored.
    std::sort(found.begin(), found.end(), [](const View& a, const View& b) {
        return a.direction != b.direction ? a.direction < b.direction : a.mirrored < b.mirrored;
    });
    return found;
}

void ObjectFile::replaceSprite(quint16 spriteId, Spr2Sprite painted, const std::vector<QRgb>& colours)
{
    IffChunk* spriteChunk = m_file.find("SPR2", spriteId);
    if (!spriteChunk)
        throw ObjectFileError(QStringLiteral("The object file holds no SPR2 #%1.").arg(spriteId));
    // The painted sprite still names the palette it was decoded with.
    const quint32 oldPalette = painted.paletteId;
    bool shared = false;
    for (const Sprite& other : m_sprites) {
        // Another sprite drawn in the same palette means it cannot be overwritten without changing
        // that sprite too.
        if (other.id != spriteId && other.sprite.paletteId == oldPalette)
            shared = true;
    }
    IffChunk* paletteChunk = oldPalette <= 0xFFFF ? m_file.find("PALT", quint16(oldPalette)) : nullptr;
    PaltPalette palette;
    palette.colours = colours;
    // Otherwise a new PALT is made with an unused ID, the old palette's flags and the sprite's
    // label. The painted sprite is pointed at it.
    if (!shared && paletteChunk) {
        paletteChunk->data = palette.write();
    } else {
        IffChunk chunk;
        chunk.type = QByteArrayLiteral("PALT");
        chunk.id = m_file.unusedId("PALT");
        chunk.flags = paletteChunk ? paletteChunk->flags : 0;
        chunk.label = spriteChunk->label;
        chunk.data = palette.write();
        painted.paletteId = chunk.id;
        // Beside the palette it stands in for, or before the sprite.
        auto& chunks = m_file.chunks();
        const auto spriteAt = std::find_if(chunks.begin(), chunks.end(), [spriteId](const IffChunk& candidate) {
            return candidate.is("SPR2") && candidate.id == spriteId;
        });
        auto at = paletteChunk ? std::find_if(chunks.begin(), chunks.end(), [oldPalette](const IffChunk& candidate) {
            return candidate.is("PALT") && candidate.id == oldPalette;
        }) + 1 : spriteAt;
        chunks.insert(at, std::move(chunk));
        // The insert may move every chunk in the vector, so the sprite is looked up again.
        spriteChunk = m_file.find("SPR2", spriteId);
    }
    for (SpriteFrame& frame : painted.frames) {
        // This only happens when a new palette was made. A palette rewritten in place keeps its
        // ID, so no frame changes.
        if (frame.paletteId == oldPalette && frame.paletteId != painted.paletteId) {
            frame.paletteId = quint16(painted.paletteId);
            frame.unchanged = false;
        }
    }
    spriteChunk->data = painted.write();
    for (Sprite& sprite : m_sprites) {
        if (sprite.id == spriteId)
            sprite.sprite = Spr2Sprite::read(*spriteChunk);
    }
}
