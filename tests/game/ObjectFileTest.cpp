/*
 * Tests reading and writing of object files and of the archives that hold them, using inputs built
 * with ObjectBuilder or written by hand, through ObjectFile and FarArchive. The helpers build a
 * painting object with mixed frames, a shared palette, a draw group and unread chunks. They also
 * find chunks in written bytes by walking each chunk's header. The tests decode frames lazily and
 * mark them changed so they are encoded again, then compare the result with the input bytes. A
 * painted sprite is replaced along with its palette, and the resource map is checked against the
 * new chunk offsets. Damaged inputs must throw ObjectFileError with a reason that contains the
 * text listed for each case.
 */
#include "game/FarArchive.h"
#include "game/IffFile.h"
#include "game/ObjectFile.h"
#include "game/ObjectFileError.h"
#include "tests/support/game/ObjectBuilder.h"

#include <QtEndian>
#include <QtTest>

using Pixel = SpriteFrame::Pixel;

namespace {

// A frame that stores its pixels in every way a frame may: depth and colour,
// with alpha (some of them fully transparent), colour alone, and gaps.
SpriteFrame mixedFrame(int width, int height, int x, int y, quint16 palette, int shade = 0)
{
    return ObjectBuilder::frame(width, height, x, y, palette, [=](int column, int row) -> ObjectBuilder::Pixel {
        // Row 1 and the last column are gaps, so every frame has empty pixels both inside a row
        // and at its end.
        if (row == 1 || column == width - 1)
            return {Pixel::Empty, 0};
        if (column == 0)
            return {Pixel::Colour, quint8(10 + row)};
        // Every third row keeps depth and colour without alpha. The other rows carry alpha, which
        // is 0 on every fourth column, so both shown and hidden alpha pixels occur.
        if (row % 3 == 0)
            return {Pixel::DepthColour, quint8(shade + column), quint8(40 + row)};
        return {Pixel::DepthColourAlpha, quint8(shade + column + row), quint8(row), quint8(column % 4 == 0 ? 0 : 31)};
    });
}

// Only the red part depends on offset, so greys(256, 77) differs from greys(256) at every index:
// index 0 with offset 77 gives qRgb(77, 0, 255) instead of qRgb(0, 0, 255).
std::vector<QRgb> greys(int count, int offset = 0)
{
    std::vector<QRgb> colours;
    for (int index = 0; index < count; ++index)
        colours.push_back(qRgb((index + offset) % 256, index, 255 - index));
    return colours;
}

// A one-view painting: one drawn frame per zoom and three empty views, drawn
// mirrored in its second direction; beside it an unrelated sprite that
// shares its palette, a draw group, and chunks of kinds never read.
ObjectBuilder paintingObject()
{
    std::vector<SpriteFrame> frames;
    // Sizes run from the largest zoom to the smallest, and each drawn frame is followed by three
    // empty ones, so the drawn frames land at indices 0, 4 and 8 of the twelve.
    const int sizes[3][2] = {{40, 60}, {20, 30}, {10, 15}};
    for (const auto& size : sizes) {
        frames.push_back(mixedFrame(size[0], size[1], 5, 7, 300));
        for (int view = 0; view < 3; ++view)
            frames.push_back(ObjectBuilder::emptyFrame(300));
    }
    std::vector<DrawGroup::Drawing> drawings;
    for (quint32 zoom = 1; zoom <= 3; ++zoom) {
        // Zoom 1 draws frame (3 - 1) * 4 = 8 and zoom 3 draws frame 0, so the highest zoom number
        // uses the largest frame. Each zoom is drawn at 0x04 as stored and at 0x10 mirrored.
        const quint32 frame = (3 - zoom) * 4;
        drawings.push_back({0x04, zoom, 128, frame, false});
        drawings.push_back({0x10, zoom, 128, frame, true});
    }
    // The label carries bytes after its NUL, and a byte-exact write must keep them.
    QByteArray junkLabel("Object definition");
    junkLabel.append('\0').append("\x01\x02junk after the NUL");
    ObjectBuilder object;
    // Palette 300 serves both sprites, so replacing sprite 128's palette must add a new one rather
    // than overwrite it. The OBJD data and the BHAV chunk must come back byte for byte.
    object.chunk("OBJD", 128, junkLabel, QByteArray("\x8a\x00\x01", 3))
        .palette(300, greys(256))
        .sprite(128, "tile 1", 300, frames)
        .sprite(129, "back", 300, {mixedFrame(8, 9, 0, 0, 300, 3)})
        .drawGroup(100, drawings)
        .chunk("BHAV", 4096, "odd", QByteArray("\x01\x02\x03", 3))
        .resourceMap();
    return object;
}

// The offset of the first chunk of this type and ID in a file's bytes.
qsizetype chunkAt(const QByteArray& bytes, const char* type, quint16 id)
{
    // Starts after the file header. Each chunk header holds a big-endian size at +4 that counts
    // the header too, and the chunk ID at +8.
    for (qsizetype at = IffFile::headerSize; at + IffChunk::headerSize <= bytes.size();) {
        const quint32 size = qFromBigEndian<quint32>(bytes.constData() + at + 4);
        if (bytes.mid(at, 4) == type && qFromBigEndian<quint16>(bytes.constData() + at + 8) == id)
            return at;
        // Stepping by the stored size reaches the next chunk. A size that runs past the file ends
        // the walk, and the result is -1.
        at += size;
    }
    return -1;
}

QByteArray chunkBytes(const QByteArray& bytes, const char* type, quint16 id)
{
    const qsizetype at = chunkAt(bytes, type, id);
    // Returns the whole chunk with its header, so callers cut IffChunk::headerSize to compare
    // payloads. An absent chunk gives an empty array.
    return at < 0 ? QByteArray() : bytes.mid(at, qFromBigEndian<quint32>(bytes.constData() + at + 4));
}

// Little-endian encoders for hand-built payloads, such as SPR2 headers and frame rows.
QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

class ObjectFileTest : public QObject
{
    Q_OBJECT

private slots:
    // A frame written by hand, command by command, reads as its pixels, and is
    // stored again in the same bytes.
    void framesReadEveryCommandAndWriteTheSameBytes()
    {
        QByteArray frame;
        // Frame header: width 4, height 3, a 32-bit field, palette 300, transparent colour 255,
        // then y of -2 and x of 9, which read back as read.y and read.x.
        frame += u16(4) + u16(3) + u32(7) + u16(300) + u16(255) + u16(quint16(-2)) + u16(9);
        // row 0: two pixels of depth and colour, one gap, one colour-only (padded)
        QByteArray row = u16((1 << 13) | 2) + "\x05\x21\x06\x22" + u16((3 << 13) | 1) + u16((6 << 13) | 1) + "\x23\xB0";
        // A row starts with a word giving its length, that word included. In a command word the
        // top three bits choose the kind and the low 13 bits the count: (1 << 13) | 2 is two
        // depth-and-colour pixels, (3 << 13) | 1 skips one pixel, and (6 << 13) | 1 is one
        // colour-only pixel, padded to even length with 0xB0.
        frame += u16(quint16(row.size() + 2)) + row;
        frame += u16((4 << 13) | 1); // row 1 empty
        // Command 2 gives depth, colour and alpha bytes. The row stops after column 0, so pixels 9
        // to 11 read as empty.
        row = u16((2 << 13) | 1) + QByteArray("\x07\x24\x00\xB0", 4); // row 2: one transparent pixel with depth
        frame += u16(quint16(row.size() + 2)) + row;
        // 0xA000 is 5 << 13 with a count of 0, the end mark. The frame without an end case below
        // is refused because it lacks this word.
        frame += u16(0xA000);
        // Sprite header: format value 1000, one frame, palette 300, and frame 0 at byte 16, just
        // after these four fields.
        const QByteArray data = u32(1000) + u32(1) + u32(300) + u32(16) + frame;
        const QByteArray bytes = ObjectBuilder().palette(300, greys(256)).chunk("SPR2", 1, "s", data, 0).bytes();

        const ObjectFile object = ObjectFile::read(bytes);
        SpriteFrame read = object.sprites().at(0).sprite.frames.at(0);
        QVERIFY(read.drawn());
        // Frames come back drawn but undecoded; pixels, colours, depths and alphas are filled only
        // by decode().
        QVERIFY(!read.decoded());
        read.decode();
        QCOMPARE(int(read.x), 9);
        QCOMPARE(int(read.y), -2);
        // Pixels are row-major over 4 columns, so index 8 is row 2, column 0.
        const std::vector<Pixel> kinds{Pixel::DepthColour, Pixel::DepthColour, Pixel::Empty, Pixel::Colour,
                                       Pixel::Empty,       Pixel::Empty,       Pixel::Empty, Pixel::Empty,
                                       Pixel::DepthColourAlpha, Pixel::Empty, Pixel::Empty, Pixel::Empty};
        QVERIFY(read.pixels == kinds);
        QCOMPARE(int(read.colours[0]), 0x21);
        QCOMPARE(int(read.depths[1]), 6);
        QCOMPARE(int(read.colours[3]), 0x23);
        QCOMPARE(int(read.colours[8]), 0x24);
        QCOMPARE(int(read.depths[8]), 7);
        QCOMPARE(int(read.alphas[8]), 0);
        QCOMPARE(int(read.colours[2]), 255); // a gap has the transparent colour
        // Alpha 0 hides the pixel even though it has depth and colour.
        QVERIFY(!read.shows(8));

        Spr2Sprite again = object.sprites().at(0).sprite;
        // Clearing unchanged makes write() encode this frame again; matching data shows the
        // encoder reproduces the hand-written commands, padding included.
        again.frames[0].unchanged = false;
        QCOMPARE(again.write(), data);
    }

    // Nothing painted: the same bytes, every chunk, the map and the junk in a
    // label included; every frame stored anew gives the same bytes too.
    void anUnpaintedObjectIsWrittenBackAsItWasRead()
    {
        const QByteArray bytes = paintingObject().bytes();
        const ObjectFile object = ObjectFile::read(bytes);
        QCOMPARE(object.write(), bytes);
        for (const ObjectFile::Sprite& sprite : object.sprites()) {
            Spr2Sprite stored = sprite.sprite;
            for (SpriteFrame& frame : stored.frames)
                frame.unchanged = false;
            // chunkBytes includes the chunk header, so the header is cut off before comparing with
            // the encoded payload.
            QCOMPARE(stored.write(), chunkBytes(bytes, "SPR2", sprite.id).mid(IffChunk::headerSize));
        }
    }

    // A painted sprite: its new frames and palette read back, every other
    // chunk the same bytes, and the map pointing at each chunk's new place.
    void aPaintedSpriteChangesItAndItsPaletteAlone()
    {
        const QByteArray bytes = paintingObject().bytes();
        ObjectFile object = ObjectFile::read(bytes);
        // A copy is painted, so object keeps the sprite as it was read until replaceSprite.
        Spr2Sprite painted = object.sprite(128)->sprite;
        for (SpriteFrame& frame : painted.frames) {
            frame.decode();
            for (size_t pixel = 0; pixel < frame.pixels.size(); ++pixel) {
                // Only non-empty pixels get new colours, which keeps the set of shown pixels. The
                // colours cycle from 200 to 249 by pixel index.
                if (frame.pixels[pixel] != Pixel::Empty)
                    frame.colours[pixel] = quint8(200 + pixel % 50);
            }
            frame.unchanged = false;
        }
        // Offset 77 makes every entry differ from palette 300, so a palette that was never written
        // would be caught.
        const std::vector<QRgb> colours = greys(256, 77);
        object.replaceSprite(128, painted, colours);
        const QByteArray written = object.write();

        const ObjectFile back = ObjectFile::read(written);
        Spr2Sprite sprite = back.sprite(128)->sprite;
        for (size_t frame = 0; frame < painted.frames.size(); ++frame) {
            // Repainting must leave depths, alphas and pixel kinds alone, so each frame is
            // compared with the same frame as first read.
            SpriteFrame before = ObjectFile::read(bytes).sprite(128)->sprite.frames[frame];
            before.decode();
            sprite.frames[frame].decode();
            QVERIFY(sprite.frames[frame].colours == painted.frames[frame].colours);
            QVERIFY(sprite.frames[frame].depths == before.depths);
            QVERIFY(sprite.frames[frame].alphas == before.alphas);
            QVERIFY(sprite.frames[frame].pixels == before.pixels);
        }
        QVERIFY(back.palette(*back.sprite(128)) == colours);
        // The palette was shared with the sprite "back": left as it was.
        QVERIFY(sprite.paletteId != 300);
        // Sprite 129 still uses palette 300, so that palette's bytes stay as they were, while
        // sprite 128 moves to a new palette ID.
        QCOMPARE(chunkBytes(written, "PALT", 300), chunkBytes(bytes, "PALT", 300));
        // The new palette ID appears in each frame as well as in the sprite header.
        QCOMPARE(quint32(sprite.frames[0].paletteId), sprite.paletteId);
        for (const auto& [type, id] : std::vector<std::pair<const char*, quint16>>{
                 {"OBJD", 128}, {"SPR2", 129}, {"DGRP", 100}, {"BHAV", 4096}})
            QCOMPARE(chunkBytes(written, type, id), chunkBytes(bytes, type, id));

        // The map lists every chunk but itself where it now starts.
        const qsizetype mapAt = chunkAt(written, "rsmp", 0);
        // Bytes 60 to 63 of the file header hold, big-endian, where the map chunk now starts,
        // after the sprite and palette chunks have changed size.
        QCOMPARE(qFromBigEndian<quint32>(written.constData() + 60), quint32(mapAt));
        const QByteArray map = chunkBytes(written, "rsmp", 0).mid(IffChunk::headerSize);
        // The map payload is little-endian: its type code is reversed at byte 8, the type count
        // sits at byte 16, and the type lists begin at byte 20.
        QCOMPARE(map.mid(8, 4), QByteArray("pmsr"));
        const quint32 types = qFromLittleEndian<quint32>(map.constData() + 16);
        QCOMPARE(types, 5u);
        qsizetype at = 20;
        int entries = 0;
        for (quint32 type = 0; type < types; ++type) {
            QByteArray code = map.mid(at, 4);
            // Codes are stored reversed, so they are flipped before being matched with a chunk
            // header.
            std::reverse(code.begin(), code.end());
            const quint32 count = qFromLittleEndian<quint32>(map.constData() + at + 4);
            at += 8;
            for (quint32 entry = 0; entry < count; ++entry, ++entries) {
                // An entry holds a 32-bit chunk offset, a 16-bit ID, two more bytes, and then a
                // NUL-terminated label starting at at + 8.
                const quint32 offset = qFromLittleEndian<quint32>(map.constData() + at);
                const quint16 id = qFromLittleEndian<quint16>(map.constData() + at + 4);
                QCOMPARE(written.mid(offset, 4), code);
                QCOMPARE(qFromBigEndian<quint16>(written.constData() + offset + 8), id);
                const qsizetype end = map.indexOf('\0', at + 8);
                // The label and its NUL are padded to even length: "odd" plus NUL is 4 bytes and
                // needs no pad, while "tile 1" plus NUL is 7 and takes one.
                at = end + 1 + ((end + 1 - (at + 8)) % 2);
            }
        }
        // Seven entries in five types: OBJD, PALT 300, the new PALT, SPR2 128 and 129, DGRP and
        // BHAV. The map does not list itself.
        QCOMPARE(entries, 7);
        // Ending exactly at the payload size shows that no entry was skipped or left over.
        QCOMPARE(at, map.size());
    }

    // A palette of the painted sprite alone is written over in place.
    void aPaletteOfItsOwnIsWrittenOver()
    {
        const QByteArray bytes = ObjectBuilder()
                                     .palette(1, greys(256))
                                     .sprite(7, "tile 1", 1, {mixedFrame(6, 5, 0, 0, 1)})
                                     .bytes();
        ObjectFile object = ObjectFile::read(bytes);
        // Sprite 7 alone uses palette 1, so the 200 colours go into palette 1 and its length is
        // checked to stay 256.
        object.replaceSprite(7, object.sprite(7)->sprite, greys(200, 9));
        const ObjectFile back = ObjectFile::read(object.write());
        QCOMPARE(back.sprite(7)->sprite.paletteId, 1u);
        const std::vector<QRgb> colours = back.palette(*back.sprite(7));
        QCOMPARE(colours.size(), size_t(256));
        QVERIFY(std::equal(colours.begin(), colours.begin() + 200, greys(200, 9).begin()));
        // No second palette was made.
        QCOMPARE(chunkAt(object.write(), "PALT", 2), -1);
    }

    // The outside tool's names, the views each frame is drawn in, and the
    // mirrored one among them.
    void framesAreNamedAndTheirViewsKnown()
    {
        const ObjectFile object = ObjectFile::read(paintingObject().bytes());
        // A name joins the sprite label with spaces turned into hyphens, the zoom of the frame
        // index (0, 4 and 8 give large, medium and small), the view, and _p.bmp.
        QCOMPARE(object.fileName(0, 0), QStringLiteral("tile-1_large_front_p.bmp"));
        QCOMPARE(object.fileName(0, 4), QStringLiteral("tile-1_medium_front_p.bmp"));
        QCOMPARE(object.fileName(0, 8), QStringLiteral("tile-1_small_front_p.bmp"));
        // Frame 1 is one of the empty views and has no name.
        QVERIFY(object.fileName(0, 1).isEmpty());
        QCOMPARE(object.fileName(1, 0), QStringLiteral("back_large_front_p.bmp"));
        // Both outputs start at 9, so a match is seen to set them.
        size_t sprite = 9, frame = 9;
        // The lookup ignores letter case.
        QVERIFY(object.findFile(QStringLiteral("Tile-1_Medium_front_p.bmp"), sprite, frame));
        QCOMPARE(sprite, size_t(0));
        QCOMPARE(frame, size_t(4));
        QVERIFY(!object.findFile(QStringLiteral("tile-1_large_ne_p.bmp"), sprite, frame));

        // Frame 4 is drawn by zoom 2 in both directions of draw group 100.
        const std::vector<ObjectFile::View> views = object.views(128, 4);
        QCOMPARE(views.size(), size_t(2));
        QCOMPARE(views[0].direction, 0x04u);
        QVERIFY(!views[0].mirrored);
        QCOMPARE(views[1].direction, 0x10u);
        QVERIFY(views[1].mirrored);
    }

    // Two views: the one that rises to the right is "ne", wherever it is kept;
    // two sprites of one label are told apart by their IDs.
    void twoViewsAreNamedByTheirSlope()
    {
        const auto slope = [](bool rising) {
            return ObjectBuilder::frame(20, 20, 0, 0, 1, [rising](int column, int row) -> ObjectBuilder::Pixel {
                // In a rising frame the top edge goes from row 10 up to row 1 as the column grows,
                // so the shape climbs to the right; otherwise it descends.
                const int top = rising ? 10 - column / 2 : column / 2;
                return {row >= top ? Pixel::DepthColour : Pixel::Empty, 3};
            });
        };
        std::vector<SpriteFrame> frames;
        for (int zoom = 0; zoom < 3; ++zoom) {
            frames.push_back(slope(false));
            frames.push_back(slope(true));
        }
        const ObjectFile object = ObjectFile::read(ObjectBuilder()
                                                       .palette(1, greys(256))
                                                       .sprite(10, "Admiral", 1, frames)
                                                       .sprite(11, "Soda", 1, {slope(true)})
                                                       .sprite(12, "Soda", 1, {slope(true)})
                                                       .bytes());
        // With no draw group, within each zoom's pair the rising frame is named ne and the other
        // se.
        QCOMPARE(object.fileName(0, 0), QStringLiteral("Admiral_large_se_p.bmp"));
        QCOMPARE(object.fileName(0, 1), QStringLiteral("Admiral_large_ne_p.bmp"));
        QCOMPARE(object.fileName(0, 5), QStringLiteral("Admiral_small_ne_p.bmp"));
        // Sprites that share a label get their ID after it. A one-frame sprite is named large
        // front.
        QCOMPARE(object.fileName(1, 0), QStringLiteral("Soda-11_large_front_p.bmp"));
        QCOMPARE(object.fileName(2, 0), QStringLiteral("Soda-12_large_front_p.bmp"));
    }

    // Each row pairs damaged bytes with text that the error reason must contain, usually the chunk
    // type, ID and label.
    void damagedObjectsAreRefusedNamingTheChunk_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        const QByteArray good = paintingObject().bytes();
        QTest::newRow("not an object") << QByteArray("GIF89a and more bytes than a header holds, and more and more and more")
                                       << "not an object file";
        // Dropping the last 30 bytes cuts into the map, the last chunk.
        QTest::newRow("cut short") << good.left(good.size() - 30) << "rsmp #0";
        QByteArray longer = good;
        // The first chunk, OBJD #128, is given the whole file's size, so it runs past the end.
        qToBigEndian(quint32(good.size()), longer.data() + IffFile::headerSize + 4);
        QTest::newRow("chunk longer than the file") << longer << "OBJD #128";

        const auto sprite = [](const QByteArray& data) {
            return ObjectBuilder().palette(1, greys(256)).chunk("SPR2", 5, "tile", data, 0).bytes();
        };
        QTest::newRow("two billion frames") << sprite(u32(1000) + u32(2000000000) + u32(1) + u32(16))
                                            << "SPR2 #5 \"tile\" says it holds 2000000000 frames";
        QTest::newRow("online sprite") << sprite(u32(1001) + u32(0) + u32(1)) << "The Sims Online";
        QTest::newRow("frame past the chunk") << sprite(u32(1000) + u32(1) + u32(1) + u32(4000) + QByteArray(20, '\0'))
                                              << "frame 0 at byte 4000";
        // 8191 is the largest 13-bit count, and a frame of that size is refused.
        const QByteArray huge = u16(8191) + u16(8191) + u32(7) + u16(1) + u16(0) + u32(0) + u16(0xA000);
        QTest::newRow("8191 by 8191 frame") << sprite(u32(1000) + u32(1) + u32(1) + u32(16) + huge)
                                            << "frame 0 is 8191 by 8191 pixels";
        // Width is 2, but one colour-only command holds 3 pixels. The row word 8 covers itself,
        // the command, three colours and a pad byte.
        const QByteArray wide = u16(2) + u16(1) + u32(7) + u16(1) + u16(0) + u32(0) + u16(8) + u16((6 << 13) | 3)
                                + "abc\xB0" + u16(0xA000);
        QTest::newRow("row longer than its frame") << sprite(u32(1000) + u32(1) + u32(1) + u32(16) + wide)
                                                   << "row 0 is longer than the frame's width of 2";
        // The row is complete, but no 0xA000 end mark follows it.
        const QByteArray endless = u16(2) + u16(1) + u32(7) + u16(1) + u16(0) + u32(0) + u16(6) + u16((1 << 13) | 1) + "ab";
        QTest::newRow("frame without an end") << sprite(u32(1000) + u32(1) + u32(1) + u32(16) + endless)
                                              << "frame 0 ends before its end mark";

        // The chunk holds 70000 offsets and 18 zero bytes per frame, so the frame count itself is
        // what gets refused.
        QByteArray manyFrames = u32(1000) + u32(70000) + u32(1);
        manyFrames += QByteArray(4 * 70000, '\0') + QByteArray(18 * 70000, '\0');
        QTest::newRow("seventy thousand frames") << sprite(manyFrames) << "more than any sprite of The Sims";
        ObjectBuilder manyChunks;
        // One chunk more than IffFile::mostChunks, each of them empty.
        for (int chunk = 0; chunk <= IffFile::mostChunks; ++chunk)
            manyChunks.chunk("XXXX", quint16(chunk), "", {});
        QTest::newRow("more chunks than any object") << manyChunks.bytes() << "more than 32768 chunks";

        const auto palette = [](quint32 count, int colours) {
            // Palette payload: a 32-bit field of 1, the colour count, 8 more bytes, then 3 bytes
            // per colour.
            return ObjectBuilder().chunk("PALT", 9, "p", u32(1) + u32(count) + QByteArray(8 + 3 * colours, '\0'), 0).bytes();
        };
        QTest::newRow("palette of 0 colours") << palette(0, 0) << "PALT #9 \"p\" says it holds 0 colours";
        QTest::newRow("palette of 300 colours") << palette(300, 300) << "says it holds 300 colours";
        // 256 colours are claimed, but there is room for only 100.
        QTest::newRow("palette shorter than its colours") << palette(256, 100) << "ends before its 256 colours";

        // The sprite has one frame, so a drawing of frame 2 names a frame that does not exist.
        QByteArray group = ObjectBuilder().palette(1, greys(256)).sprite(5, "tile", 1, {mixedFrame(4, 4, 0, 0, 1)})
                               .drawGroup(3, {{0x10, 3, 5, 2, true}}).bytes();
        QTest::newRow("draw group naming a missing frame") << group << "DGRP #3 \"draw group\" draws frame 2 of SPR2 #5";
        // Only 12 bytes follow a count of a billion images.
        QTest::newRow("draw group of a billion images")
            << ObjectBuilder().chunk("DGRP", 3, "g", u16(20004) + u32(1000000000) + QByteArray(12, '\0')).bytes()
            << "DGRP #3";
    }

    void damagedObjectsAreRefusedNamingTheChunk()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        try {
            ObjectFile::read(bytes);
            QFAIL("read a damaged object");
        } catch (const ObjectFileError& error) {
            // The full reason is printed when it lacks the expected text.
            QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
        }
    }

    // An archive lists its objects; one that lies past its end is refused.
    void archivesListTheirObjects()
    {
        const QByteArray object = paintingObject().bytes();
        // Header: signature, version 1, and the manifest offset, which lies after the object and
        // the 5 bytes of notes.
        QByteArray archive("FAR!byAZ");
        archive += u32(1) + u32(quint32(16 + object.size() + 5));
        archive += object + "notes";
        const QByteArray names[] = {"Paintings/Castle5.iff", "readme.txt"};
        archive += u32(2);
        // Each manifest entry holds two sizes, the data offset and the name length, then the name.
        // The object starts at 16, just after the header.
        archive += u32(quint32(object.size())) + u32(quint32(object.size())) + u32(16) + u32(quint32(names[0].size())) + names[0];
        archive += u32(5) + u32(5) + u32(quint32(16 + object.size())) + u32(quint32(names[1].size())) + names[1];

        const FarArchive far = FarArchive::read(archive);
        QCOMPARE(far.entries().size(), size_t(2));
        // objects() keeps the object's entry and leaves out readme.txt.
        const std::vector<FarArchive::Entry> objects = far.objects();
        QCOMPARE(objects.size(), size_t(1));
        QCOMPARE(objects[0].name, QStringLiteral("Paintings/Castle5.iff"));
        QCOMPARE(archive.mid(objects[0].offset, objects[0].size), object);

        QByteArray beyond = archive;
        // The manifest starts at 16 + object.size() + 5. Past its count (4 bytes) and the first
        // entry's two sizes (8 bytes) lies that entry's offset, set here to the archive length.
        qToLittleEndian(quint32(archive.size()), beyond.data() + 16 + object.size() + 5 + 4 + 8);
        QVERIFY_THROWS_EXCEPTION(ObjectFileError, FarArchive::read(beyond));
        // Cutting 3 bytes shortens the last name, so the manifest ends early.
        QVERIFY_THROWS_EXCEPTION(ObjectFileError, FarArchive::read(archive.left(archive.size() - 3)));
    }
};

QTEST_GUILESS_MAIN(ObjectFileTest)
#include "ObjectFileTest.moc"
