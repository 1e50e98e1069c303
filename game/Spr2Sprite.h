#pragma once

#include "game/SpriteFrame.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct IffChunk;

// A sprite (an SPR2 chunk): its frames, all large ones first, then the medium
// and the small ones, each drawn in the colours of one palette.
class Spr2Sprite
{
public:
    static constexpr quint32 gameVersion = 1000;
    static constexpr quint32 onlineVersion = 1001;
    // The frames of one sprite, and of all an object's together: objects hold a
    // few thousand at the most.
    static constexpr size_t mostFrames = 65536;
    // The game's whole frames: no frame of a zoom is larger.
    static constexpr int wholeWidth[3] = {136, 68, 34};
    static constexpr int wholeHeight[3] = {384, 192, 96};

    // Every frame and pixel, checked against the chunk: throws ObjectFileError
    // naming the chunk and what is wrong with it.
    static Spr2Sprite read(const IffChunk& chunk);
    // The chunk's data: unchanged frames as they were read, the others stored anew.
    QByteArray write() const;

    quint32 paletteId = 0;
    std::vector<SpriteFrame> frames;

    // 0 large, 1 medium, 2 small: a third of the frames each. A sprite whose
    // frames do not split in three has large frames only.
    int zoomOf(int frame) const;
    static const char* zoomWord(int zoom);

private:
    static SpriteFrame readFrame(const IffChunk& chunk, int index, qsizetype at);
    static QByteArray writeFrame(const SpriteFrame& frame);
};
