#pragma once

#include "game/DrawGroup.h"
#include "game/IffFile.h"
#include "game/PaltPalette.h"
#include "game/Spr2Sprite.h"

#include <QRgb>
#include <QString>

#include <vector>

// An object file of The Sims as a painter sees it: its sprites, the palettes
// they are drawn in and the draw groups that say where the game shows each
// frame. Everything is checked when read; writing changes only the sprites
// replaced since, and their palettes.
class ObjectFile
{
public:
    struct Sprite
    {
        quint16 id;
        QString label;
        Spr2Sprite sprite;
    };

    // A direction a frame is drawn in by a draw group.
    struct View
    {
        quint32 direction;
        bool mirrored;
    };

    // Throws ObjectFileError for anything that is not an object of this game,
    // or whose sprites, palettes or draw groups are damaged (naming the chunk).
    static ObjectFile read(const QByteArray& bytes);
    QByteArray write() const { return m_file.write(); }

    const std::vector<Sprite>& sprites() const { return m_sprites; }
    const Sprite* sprite(quint16 id) const;
    // The colours of the palette a sprite is drawn in; throws ObjectFileError
    // when the file holds no such palette.
    std::vector<QRgb> palette(const Sprite& sprite) const;

    // The name the outside tool's export of every zoom gives a frame's colours:
    // the label with spaces as "-", the zoom, the view ("front" for a zoom's one
    // drawn frame, "ne" and "se" for two, by the way the wall slopes under them)
    // and "_p.bmp"; unique in the object. Empty for a frame that draws nothing.
    const QString& fileName(size_t spriteIndex, size_t frame) const { return m_fileNames[spriteIndex][frame]; }
    // The sprite and frame exported under this name; false for none.
    bool findFile(const QString& fileName, size_t& spriteIndex, size_t& frame) const;
    // Where the draw groups draw a frame.
    std::vector<View> views(quint16 spriteId, quint32 frame) const;

    // The sprite painted: its frames, and the palette its colours now index.
    // A palette another sprite also uses is left as it is: the sprite gets one
    // of its own under an unused ID.
    void replaceSprite(quint16 spriteId, Spr2Sprite painted, const std::vector<QRgb>& colours);

private:
    void nameFrames();

    IffFile m_file;
    std::vector<Sprite> m_sprites;
    std::vector<DrawGroup> m_drawGroups;
    std::vector<std::vector<QString>> m_fileNames;
};
