// libFuzzer's entry into the object file's reader and writer: the input is
// read as an object (or an archive's list), each sprite's drawn frames are
// painted (their colours turned about, so that every pixel changes), the
// palettes chosen and the object written, and what was written is read again.
// Besides the sanitizers' findings, a broken promise is a finding too: a
// refusal without a sentence a user can read, a written object that does not
// read back, or one whose painted frames lost their place, size, depth or alpha.
#include "game/FarArchive.h"
#include "game/ObjectFile.h"
#include "game/ObjectFileError.h"
#include "imaging/PictureError.h"
#include "painting/ObjectPainting.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void brokenPromise(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "ObjectFuzzer: %s %s\n", what, qPrintable(detail));
    std::abort();
}

bool readable(const QString& reason)
{
    return reason.size() > 10 && reason.front().isUpper() && reason.endsWith(QLatin1Char('.'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (FarArchive::looksLikeOne(bytes)) {
        try {
            FarArchive::read(bytes);
        } catch (const ObjectFileError& error) {
            if (!readable(error.reason()))
                brokenPromise("the archive was refused without a readable reason:", error.reason());
        }
        return 0;
    }
    std::optional<ObjectPainting> painting;
    try {
        painting = ObjectPainting::fromBytes(bytes);
    } catch (const PictureError& error) {
        if (!readable(error.reason()))
            brokenPromise("refused without a readable reason:", error.reason());
        return 0;
    }
    const ObjectFile& object = painting->object();
    std::map<ObjectPainting::Frame, QImage> painted;
    for (size_t sprite = 0; sprite < object.sprites().size(); ++sprite) {
        for (size_t frame = 0; frame < object.sprites()[sprite].sprite.frames.size(); ++frame) {
            if (object.fileName(sprite, frame).isEmpty())
                continue;
            QImage picture = painting->picture({sprite, frame});
            picture.invertPixels();
            painted[{sprite, frame}] = picture;
        }
    }
    try {
        painting->paint(painted);
    } catch (const PictureError& error) {
        if (!readable(error.reason()))
            brokenPromise("painting was refused without a readable reason:", error.reason());
        return 0;
    }
    ObjectFile again;
    try {
        again = ObjectFile::read(painting->paintedBytes());
    } catch (const ObjectFileError& error) {
        brokenPromise("the painted object does not read back:", error.reason());
    }
    if (again.sprites().size() != object.sprites().size())
        brokenPromise("the painted object lost or gained sprites");
    for (const auto& [place, picture] : painted) {
        SpriteFrame before = object.sprites()[place.sprite].sprite.frames[place.frame];
        SpriteFrame after = again.sprites()[place.sprite].sprite.frames[place.frame];
        before.decode();
        after.decode();
        if (before.x != after.x || before.y != after.y || before.width != after.width ||
            before.height != after.height || before.pixels != after.pixels || before.depths != after.depths ||
            before.alphas != after.alphas)
            brokenPromise("a painted frame lost its place, size, depth or alpha:",
                          object.fileName(place.sprite, place.frame));
    }
    return 0;
}
