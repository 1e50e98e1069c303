/*
 * Runs the command-line painter as a separate process against object files and archives built in a
 * temporary folder, then checks its exit status, its messages and the bytes it writes.
 * paintedInProcess repeats in-process what a painting session does to an object, so that painted
 * files can be compared byte for byte. The archive and u32 helpers assemble archive and chunk
 * bytes by hand. A data-driven pair of slots feeds damaged or unsuitable objects and requires that
 * each is refused with nothing written. init runs before every slot, so each test starts with an
 * empty folder and a fresh JPEG photo.
 */
#include "tests/support/PaintProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/game/ObjectBuilder.h"
#include "tests/support/painting/PaintingChecks.h"
#include "tests/support/painting/TemplateObject.h"

#include "game/ObjectFile.h"
#include "painting/ObjectPainting.h"
#include "painting/PaintingSession.h"
#include "painting/SpriteFiles.h"
#include "painting/SpriteKey.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using PaintingChecks::testPhoto;
using PaintProcess::Outcome;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Takes the first template whose caption matches; at least one must exist, because front() is not
// checked.
const PaintingTemplate& painting(const char* caption)
{
    return *TemplateCatalogue::byCaption(QLatin1String(caption)).front();
}

QStringList filesIn(const QString& folder)
{
    // The list is sorted by name, so two listings of the same folder compare equal; tests use this
    // to prove no file was added.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// An archive of the game holding these files.
QByteArray archive(const std::vector<std::pair<QByteArray, QByteArray>>& files)
{
    // The header is 16 bytes: the magic text, a 1 and the offset of the file list. The contents
    // follow straight after it, so the list starts at 16 plus the contents size.
    QByteArray bytes("FAR!byAZ");
    QByteArray list = u32(quint32(files.size()));
    QByteArray contents;
    for (const auto& [name, data] : files) {
        // Each list entry holds the data size twice, the data's offset, then the name's length and
        // the name itself. Files of 10 and 5 bytes get offsets 16 and 26, and the list starts at
        // 31.
        list += u32(quint32(data.size())) + u32(quint32(data.size())) + u32(quint32(16 + contents.size())) +
                u32(quint32(name.size())) + name;
        contents += data;
    }
    return bytes + u32(1) + u32(quint32(16 + contents.size())) + contents + list;
}

// What the window's session paints into the object, as the command line is to:
// the object's frames as its sprites, the photo opened from its file.
QByteArray paintedInProcess(const PaintingTemplate& record, const QByteArray& object, const QString& photo)
{
    ObjectPainting into = ObjectPainting::fromBytes(object);
    PaintingSession session(record);
    // Every zoom is painted here, as the command does unless --zooms limits it, so that the bytes
    // can match the command's output.
    session.setPaintsEveryZoom(true);
    std::map<ObjectPainting::Frame, std::pair<int, Zoom>> frames;
    // Each destination box at each zoom is paired with the object frame named after the box's
    // default file name for that zoom. The frame must exist, since find's result is dereferenced
    // without a check. The pairing is kept so each painted picture can go back to its frame.
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        for (const Zoom zoom : allZooms) {
            const auto frame = into.find(
                SpriteFiles::zoomName(QString::fromUtf8(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom));
            session.useSprite(d, {}, into.picture(*frame), zoom);
            frames[*frame] = {d, zoom};
        }
    }
    // The photo opens into source 0 only after all sprites are loaded, and the painting is made
    // from both.
    session.openImage(0, photo);
    session.createPainting();
    std::map<ObjectPainting::Frame, QImage> painted;
    for (const auto& [frame, place] : frames)
        painted[frame] = session.destination(place.first, place.second).Image();
    // All frames are written back in one paint call, and the serialised bytes are returned for
    // comparison.
    into.paint(painted);
    return into.paintedBytes();
}

} // namespace

class ObjectCommandTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test slot. Replacing the pointer deletes the previous temporary
    // folder, so no test sees another's files.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_photo = m_dir->filePath(QStringLiteral("photo.jpg"));
        QVERIFY(testPhoto(640, 480).save(m_photo, "JPEG", 90));
    }

    // Every sprite and frame, with the name its colours get in an export and
    // the directions it is drawn in: a two-view painting's frames by their view,
    // a one-view painting's frame mirrored in its second direction.
    void spritesListEveryFrame()
    {
        const QString admiral = m_dir->filePath(QStringLiteral("admiral.iff"));
        const QString warhol = m_dir->filePath(QStringLiteral("warhol.iff"));
        writeFile(admiral, templateObject(painting("Admiral")));
        writeFile(warhol, templateObject(painting("Warhol")));

        const Outcome listed = PaintProcess::run({"--sprites", admiral, "--json"});
        QCOMPARE(listed.exitCode, 0);
        const QJsonArray sprites = QJsonDocument::fromJson(listed.out.toUtf8()).object()[QStringLiteral("sprites")].toArray();
        // The Admiral object holds a single sprite, with 12 frames: three zooms times four
        // directions. index / 4 picks the zoom, so index 5 is medium.
        QCOMPARE(sprites.size(), 1);
        const QJsonObject sprite = sprites[0].toObject();
        QCOMPARE(sprite[QStringLiteral("id")].toInt(), 128);
        QCOMPARE(sprite[QStringLiteral("label")].toString(), QStringLiteral("Admiral"));
        QCOMPARE(sprite[QStringLiteral("palette")].toInt(), 328);
        const QJsonArray frames = sprite[QStringLiteral("frames")].toArray();
        QCOMPARE(frames.size(), 12);
        const QStringList names{"Admiral_large_ne_p.bmp", "Admiral_large_se_p.bmp", {}, {},
                                "Admiral_medium_ne_p.bmp", "Admiral_medium_se_p.bmp", {}, {},
                                "Admiral_small_ne_p.bmp", "Admiral_small_se_p.bmp", {}, {}};
        for (int index = 0; index < frames.size(); ++index) {
            const QJsonObject frame = frames[index].toObject();
            QCOMPARE(frame[QStringLiteral("index")].toInt(), index);
            QCOMPARE(frame[QStringLiteral("zoom")].toString(), QStringList({"large", "medium", "small"})[index / 4]);
            // Only the first two frames of each zoom have a file name; the others must report a
            // null file, not an empty string.
            QCOMPARE(frame[QStringLiteral("file")].isNull(), names[index].isEmpty());
            QCOMPARE(frame[QStringLiteral("file")].toString(), names[index]);
        }
        const QJsonObject large = frames[0].toObject();
        const QImage sprite1 = TemplateImages::sprite(painting("Admiral"), 0);
        // Uniting one-pixel rectangles gives the bounding box of every pixel that is not the
        // sprite key colour; the large frame's position and size must equal that box.
        QRect drawn;
        for (int y = 0; y < sprite1.height(); ++y)
            for (int x = 0; x < sprite1.width(); ++x)
                if (!SpriteKey::is(sprite1.pixel(x, y)))
                    drawn |= QRect(x, y, 1, 1);
        QCOMPARE(QRect(large[QStringLiteral("x")].toInt(), large[QStringLiteral("y")].toInt(),
                       large[QStringLiteral("width")].toInt(), large[QStringLiteral("height")].toInt()),
                 drawn);
        QCOMPARE(large[QStringLiteral("views")].toArray(),
                 QJsonArray({QJsonObject{{"direction", 4}, {"mirrored", false}}}));

        const Outcome mirrored = PaintProcess::run({"--sprites", warhol, "--json"});
        const QJsonObject front = QJsonDocument::fromJson(mirrored.out.toUtf8())
                                      .object()[QStringLiteral("sprites")][0][QStringLiteral("frames")][4].toObject();
        QCOMPARE(front[QStringLiteral("file")].toString(), QStringLiteral("Warhol_medium_front_p.bmp"));
        QCOMPARE(front[QStringLiteral("views")].toArray(),
                 QJsonArray({QJsonObject{{"direction", 4}, {"mirrored", false}},
                             QJsonObject{{"direction", 16}, {"mirrored", true}}}));

        const Outcome text = PaintProcess::run({"--sprites", warhol});
        QCOMPARE(text.exitCode, 0);
        // The plain-text listing writes directions in hex, so 4 and 16 appear as 0x04 and 0x10.
        QVERIFY2(text.out.contains(QStringLiteral("Warhol_large_front_p.bmp  drawn in 0x04, 0x10 mirrored")),
                 qPrintable(text.out));
    }

    // --export writes what the outside tool's export of every zoom holds: each
    // drawn frame as its zoom's whole sprite, which --onto then paints.
    void exportGivesSpritesToPaintOnto()
    {
        const PaintingTemplate& record = painting("Castle 5");
        const QString object = m_dir->filePath(QStringLiteral("castle.iff"));
        writeFile(object, templateObject(record));
        const QString folder = m_dir->filePath(QStringLiteral("export"));
        QVERIFY(QDir().mkdir(folder));

        const Outcome exported = PaintProcess::run({"--export", object, "-o", folder});
        QCOMPARE(exported.exitCode, 0);
        // Six files come from two destination boxes times three zooms.
        QCOMPARE(filesIn(folder).size(), 6);
        for (int d = 0; d < 2; ++d) {
            for (const Zoom zoom : allZooms) {
                const QString name =
                    SpriteFiles::zoomName(QString::fromUtf8(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom);
                const QByteArray file = readFile(QDir(folder).filePath(name));
                // Byte 28 of a BMP is the bits-per-pixel field, at the same place where bmp in
                // TestImages writes it; the export must use 24-bit colour.
                QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 28), quint16(24));
                const QImage sprite = QImage::fromData(file, "BMP");
                // Both images are converted to RGB32, so only the pixels are compared and not the
                // formats that were read or stored.
                QCOMPARE(sprite.convertToFormat(QImage::Format_RGB32),
                         TemplateImages::sprite(record, d, zoom).convertToFormat(QImage::Format_RGB32));
            }
        }
        const Outcome painted = PaintProcess::run({"castle 5", m_photo, "--onto", folder});
        QCOMPARE(painted.exitCode, 0);
        QVERIFY2(painted.err.isEmpty(), qPrintable(painted.err));
    }

    // Without -o the object is replaced and its original kept beside it, once:
    // a second painting keeps the first original. With -o the object is left
    // as it was. Both hold what the window's session paints.
    void intoReplacesTheObjectKeepingTheOriginal()
    {
        const PaintingTemplate& record = painting("Castle 5");
        const QByteArray original = templateObject(record);
        const QString object = m_dir->filePath(QStringLiteral("castle.iff"));
        writeFile(object, original);

        const Outcome first = PaintProcess::run({"castle 5", m_photo, "--into", object});
        QCOMPARE(first.exitCode, 0);
        // Standard output is only the written path, in native separators, followed by a newline.
        QCOMPARE(first.out, QDir::toNativeSeparators(object) + QLatin1Char('\n'));
        QVERIFY2(first.err.contains(QStringLiteral("kept as")), qPrintable(first.err));
        QVERIFY2(first.err.contains(QStringLiteral("The game shows Castle-5-tile-1_large_front_p.bmp flipped in its other camera view of the wall (direction 0x10)")),
                 qPrintable(first.err));
        QCOMPARE(readFile(object + QStringLiteral(".bak")), original);
        const QByteArray painted = readFile(object);
        QCOMPARE(painted, paintedInProcess(record, original, m_photo));
        QVERIFY(painted != original);

        const QString photo2 = m_dir->filePath(QStringLiteral("other.jpg"));
        // The second photo differs in size and is mirrored, so the repainted object must differ
        // from the first result, while the .bak must still hold the untouched original.
        QVERIFY(testPhoto(300, 500).mirrored(true, false).save(photo2, "JPEG", 90));
        QCOMPARE(PaintProcess::run({"castle 5", photo2, "--into", object}).exitCode, 0);
        QCOMPARE(readFile(object + QStringLiteral(".bak")), original);
        QVERIFY(readFile(object) != painted);

        const QString copy = m_dir->filePath(QStringLiteral("copy.iff"));
        const QByteArray before = readFile(object);
        // With -o the painting goes to the copy and starts from the object's current bytes, which
        // here are the twice-painted ones; no .bak is made beside the copy.
        QCOMPARE(PaintProcess::run({"castle 5", m_photo, "--into", object, "-o", copy}).exitCode, 0);
        QCOMPARE(readFile(object), before);
        QCOMPARE(readFile(copy), paintedInProcess(record, before, m_photo));
        QVERIFY(!QFile::exists(copy + QStringLiteral(".bak")));
    }

    // --zooms large paints the large frames alone: the smaller ones keep their
    // pictures, within the few levels the shared palette may move them.
    void largeZoomAlone()
    {
        const PaintingTemplate& record = painting("Warhol");
        const QString object = m_dir->filePath(QStringLiteral("warhol.iff"));
        writeFile(object, templateObject(record));
        const ObjectPainting before = ObjectPainting::open(object);
        QCOMPARE(PaintProcess::run({"warhol", m_photo, "--into", object, "--zooms", "large"}).exitCode, 0);
        const ObjectPainting after = ObjectPainting::open(object);
        for (const char* name : {"Warhol_large_front_p.bmp", "Warhol_medium_front_p.bmp", "Warhol_small_front_p.bmp"}) {
            const QImage was = before.picture(*before.find(QLatin1String(name)));
            const QImage now = after.picture(*after.find(QLatin1String(name)));
            // moved is the largest difference in any colour channel over all pixels. The large
            // frame must change by more than 30 levels, the others by no more than 6. Both
            // pictures are read with the first one's size.
            int moved = 0;
            for (int y = 0; y < was.height(); ++y)
                for (int x = 0; x < was.width(); ++x) {
                    const QRgb a = was.pixel(x, y);
                    const QRgb b = now.pixel(x, y);
                    moved = std::max({moved, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            if (QByteArray(name).contains("large"))
                QVERIFY(moved > 30);
            else
                QVERIFY2(moved <= 6, name);
        }
    }

    // A player's own object file paints the frames named as its sprites are.
    void anOwnObjectPaintsByItsSpritesNames()
    {
        const QString own = m_dir->filePath(QStringLiteral("warhol.json"));
        // --write-object writes Warhol's own object description, which --object then uses in place
        // of the built-in template; the result must match painting with the template.
        QCOMPARE(PaintProcess::run({"warhol", "--write-object", own}).exitCode, 0);
        const QString object = m_dir->filePath(QStringLiteral("warhol.iff"));
        const QByteArray original = templateObject(painting("Warhol"));
        writeFile(object, original);
        const Outcome painted = PaintProcess::run({"--object", own, m_photo, "--into", object});
        QCOMPARE(painted.exitCode, 0);
        QCOMPARE(readFile(object), paintedInProcess(painting("Warhol"), original, m_photo));
    }

    // An archive's object is saved as a loose file beside the archive, which
    // is left as it was; of several, the player says which.
    void anArchivesObjectIsSavedBesideIt()
    {
        const QByteArray object = templateObject(painting("Warhol"));
        const QString far = m_dir->filePath(QStringLiteral("paintings.far"));
        // The object inside the archive is saved under its name without its archive folder, as
        // Warhol.iff in the archive's own folder.
        writeFile(far, archive({{"Objects\\Warhol.iff", object}, {"readme.txt", "hello"}}));
        const QByteArray before = readFile(far);
        const Outcome painted = PaintProcess::run({"warhol", m_photo, "--into", far});
        QCOMPARE(painted.exitCode, 0);
        QVERIFY2(painted.err.contains(QStringLiteral("loose object file beside the archive")), qPrintable(painted.err));
        QCOMPARE(readFile(far), before);
        QCOMPARE(readFile(m_dir->filePath(QStringLiteral("Warhol.iff"))), paintedInProcess(painting("Warhol"), object, m_photo));

        writeFile(far, archive({{"a.iff", object}, {"b.iff", object}}));
        const Outcome which = PaintProcess::run({"warhol", m_photo, "--into", far});
        // With two objects and no choice, the run fails and names both. --sprites without a choice
        // lists the names one per line instead of the sprites.
        QCOMPARE(which.exitCode, 1);
        QVERIFY2(which.err.contains(QStringLiteral("--archive-object NAME: a.iff, b.iff")), qPrintable(which.err));
        const Outcome listed = PaintProcess::run({"--sprites", far});
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(listed.out, QStringLiteral("a.iff\nb.iff\n"));
        const Outcome sprites = PaintProcess::run({"--sprites", far, "--archive-object", "b.iff"});
        QVERIFY2(sprites.out.contains(QStringLiteral("Warhol_large_front_p.bmp")), qPrintable(sprites.out));
        QCOMPARE(PaintProcess::run({"warhol", m_photo, "--into", far, "--archive-object", "b.iff"}).exitCode, 0);
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("b.iff"))));
    }

    void objectsThatWillNotDoWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("reason");

        // Each row's name says what its bytes break; reason is text the refusal message must
        // contain.
        const QByteArray good = templateObject(painting("Warhol"));
        QTest::newRow("not an object") << testPhotoBytes() << "not an object file";
        QTest::newRow("cut short") << good.left(good.size() / 2) << "The object file is damaged";
        QByteArray longer = good;
        // A big-endian value of 0x7FFFFFFF is written at byte 68, which must make the message name
        // OBJD #128.
        qToBigEndian(quint32(0x7FFFFFFF), longer.data() + 64 + 4);
        QTest::newRow("chunk longer than the file") << longer << "OBJD #128";

        // Builds an object holding a palette of 256 black colours and a SPR2 chunk, number 5, with
        // exactly the raw bytes given.
        const auto sprite = [](const QByteArray& data) {
            return ObjectBuilder().palette(1, std::vector<QRgb>(256, 0)).chunk("SPR2", 5, "Warhol", data, 0).bytes();
        };
        QTest::newRow("two billion frames") << sprite(u32(1000) + u32(2000000000) + u32(1)) << "SPR2 #5";
        QTest::newRow("offsets past the chunk") << sprite(u32(1000) + u32(1) + u32(1) + u32(99999) + QByteArray(16, 0))
                                                << "frame 0 at byte 99999";
        const QByteArray huge = QByteArray("\xFF\x1F\xFF\x1F", 4) + u32(7) + u32(1) + u32(0) + QByteArray("\x00\xA0", 2);
        QTest::newRow("8191 by 8191 frame") << sprite(u32(1000) + u32(1) + u32(1) + u32(16) + huge) << "8191 by 8191";
        const QByteArray row = QByteArray("\x02\x00\x01\x00", 4) + u32(7) + u32(1) + u32(0) +
                               QByteArray("\x0A\x00\x05\xC0", 4) + QByteArray(6, 'x') + QByteArray("\x00\xA0", 2);
        QTest::newRow("row longer than its frame") << sprite(u32(1000) + u32(1) + u32(1) + u32(16) + row)
                                                   << "longer than the frame's width";
        // Both an empty palette and one of 300 colours must be refused, each with its own count in
        // the message.
        for (const quint32 count : {0u, 300u})
            QTest::newRow(qPrintable(QStringLiteral("palette of %1 colours").arg(count)))
                << ObjectBuilder().chunk("PALT", 9, "p", u32(1) + u32(count) + QByteArray(8 + 900, 0), 0).bytes()
                << QStringLiteral("holds %1 colours").arg(count);
        // The draw group asks for frame 40 of a sprite that has one frame.
        QTest::newRow("draw group naming missing frames")
            << ObjectBuilder()
                   .palette(1, std::vector<QRgb>(256, 0))
                   .sprite(5, "Warhol", 1, {ObjectBuilder::emptyFrame(1)})
                   .drawGroup(3, {{0x04, 3, 5, 40, false}})
                   .bytes()
            << "draws frame 40 of SPR2 #5";
        QTest::newRow("online sprite") << sprite(u32(1001) + u32(0) + u32(1)) << "The Sims Online";
        // Castle 5's object is sound but holds no Warhol sprite.
        QTest::newRow("no sprite of the painting")
            << templateObject(painting("Castle 5")) << "no sprite of Warhol";
    }

    // A message naming what is wrong, exit status 1, nothing written and the
    // object as it was; --sprites refuses a damaged object alike.
    void objectsThatWillNotDoWriteNothing()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, reason);
        const QString file = m_dir->filePath(QStringLiteral("object.iff"));
        writeFile(file, object);
        const QStringList before = filesIn(m_dir->path());
        // Both forms are run, with and without -o. The process runs in the temporary folder, so a
        // relative new.iff written by mistake would show up in the folder listing.
        for (const QStringList& arguments : {QStringList{"warhol", m_photo, "--into", file},
                                             QStringList{"warhol", m_photo, "--into", file, "-o", "new.iff"}}) {
            const Outcome refused = PaintProcess::run(arguments, m_dir->path());
            QCOMPARE(refused.exitCode, 1);
            // Messages must start with the program name and a colon.
            QVERIFY2(refused.err.startsWith(QStringLiteral("easelcraft-paint: ")) && refused.err.contains(reason),
                     qPrintable(refused.err));
            QCOMPARE(filesIn(m_dir->path()), before);
            QCOMPARE(readFile(file), object);
        }
        // The Castle 5 object is valid, so only that row may be listed by --sprites; every other
        // row must be refused there too.
        if (!reason.startsWith(QStringLiteral("no sprite")))
            QCOMPARE(PaintProcess::run({"--sprites", file}).exitCode, 1);
    }

private:
    // PNG bytes of a photo are given as the object, which must not be taken for an object file.
    static QByteArray testPhotoBytes()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        testPhoto(100, 100).save(&buffer, "PNG");
        return bytes;
    }

    // The pointer lets init replace the folder for every test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_photo;
};

QTEST_GUILESS_MAIN(ObjectCommandTest)
#include "ObjectCommandTest.moc"
