#ifdef EASELCRAFT_HEIF_FIXTURES
#include "tests/support/HeifFixtures.h"
#endif
#include "tests/support/PaintProcess.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestSupport.h"

#include "imaging/PictureFiles.h"
#include "imaging/ShownNames.h"
#include "imaging/bmp/BmpWriter.h"
#include "painting/PaintingObject.h"
#include "painting/PaintingSession.h"
#include "painting/TemplateCatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

using PixelChecks::describe;
using PixelChecks::near;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// The files a user may hand the program by mistake or on purpose, each made
// here. The loader's exact wording for many kinds of damage is checked row by
// row in PictureFilesTest and PictureFormatsTest; this table follows each file
// through the two ways a user opens it, the painting session behind the editor
// and the batch command as a real program, and checks that it either opens
// correctly or is refused with a reason, changing nothing.
enum class Setup
{
    PlainFile,
    NoReadPermission,
    Folder // a folder of that name, not a file
};

constexpr uid_t nobody = 65534;

const QRgb orange = qRgb(240, 140, 20), teal = qRgb(20, 150, 150), green = qRgb(0, 255, 0),
           blue = qRgb(0, 0, 255);

const PaintingTemplate& stillLife()
{
    return *TemplateCatalogue::byChooserOption(1);
}

// The left part one colour, the right part another.
QImage halves(int width, int height, QRgb left, QRgb right)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(left);
    QPainter(&image).fillRect(width / 2, 0, width - width / 2, height, right);
    return image;
}

// A GIF of 2 by 2 pixels whose compressed data holds exactly these three-bit codes
// (4 clears the table, 5 ends the data).
QByteArray gifWithCodes(const QList<int>& codes)
{
    const QList<QRgb> palette = {qRgb(255, 0, 0), green, blue, qRgb(255, 255, 255)};
    QByteArray gif = TestImages::gif(QSize(2, 2), palette, {{0, 1, 2, 3}});
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= quint32(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            data.append(char(bits & 0xFF));
    }
    if (count > 0)
        data.append(char(bits & 0xFF));
    // The image's data starts after its descriptor and the smallest code size.
    const qsizetype start = gif.indexOf(',') + 10 + 1;
    return gif.left(start) + char(data.size()) + data + QByteArray("\0;", 2);
}

// A complete RLE8 BMP that declares 100000 by 100000 pixels and says so in a few
// hundred bytes: each row is skipped with a delta code, then the bitmap ends.
QByteArray bmpOfAHundredThousandSquare()
{
    QByteArray codes;
    for (int row = 0; row < 100000; row += 255)
        codes.append(QByteArray("\x00\x02\x00", 3)).append(char(qMin(255, 100000 - row)));
    codes.append(QByteArray("\x00\x01", 2));
    return TestImages::bmp(100000, 100000, 8, {qRgb(0, 0, 0)}, codes, 1);
}

struct Refusal
{
    bool refused = false;
    QString reason;
    bool boxUnchanged = false;
    QRgb topLeft = 0;
    QRgb bottomRight = 0;
};

// Open Image into the first box of a session that shows a photo already.
Refusal openInSession(const QString& path)
{
    PaintingSession session(stillLife());
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(qRgb(90, 60, 30));
    session.openPicture(0, photo);
    const QImage before = session.source(0).Image();
    Refusal outcome;
    try {
        session.openImage(0, path);
    } catch (const PictureError& error) {
        outcome.refused = true;
        outcome.reason = error.reason();
    }
    const QImage after = session.source(0).Image();
    outcome.boxUnchanged = after == before;
    outcome.topLeft = after.pixel(after.width() / 4, after.height() / 4);
    outcome.bottomRight = after.pixel(after.width() * 3 / 4, after.height() * 3 / 4);
    return outcome;
}

PaintProcess::Outcome paintCommand(const QStringList& arguments, bool runAsNobody)
{
    if (!runAsNobody)
        return PaintProcess::run(arguments);
    // Started from a copy nobody may reach, wherever the build lies.
    const TestSupport::ChildWork::ReachableCopy program(QStringLiteral(EASELCRAFT_PAINT));
    if (program.path().isEmpty())
        return {-1, {}, program.error()};
    return PaintProcess::runProgram(program.path(), arguments, QDir::tempPath(), [] {
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(126);
    });
}

} // namespace

class HostileInputTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void theSessionOpensOrKeepsTheBox_data();
    void theSessionOpensOrKeepsTheBox();
    void theBatchCommandOpensOrWritesNothing_data() { theSessionOpensOrKeepsTheBox_data(); }
    void theBatchCommandOpensOrWritesNothing();
    void noReaderWaitsOnAPipeOrReadsADevice_data();
    void noReaderWaitsOnAPipeOrReadsADevice();
    void theBatchCommandWaitsOnNoPipe_data();
    void theBatchCommandWaitsOnNoPipe();
    void theBatchCommandWritesThroughNoLink_data();
    void theBatchCommandWritesThroughNoLink();
    void theBatchCommandPrintsNamesAsText_data();
    void theBatchCommandPrintsNamesAsText();

private:
    // The row's file, made in the test's folder; empty when it cannot be made.
    QString makeFixture();
    static bool nobodyCannotReach(const QString& path);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void HostileInputTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void HostileInputTest::theSessionOpensOrKeepsTheBox_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("refusal"); // how the reason begins; empty: the picture opens
    QTest::addColumn<QRgb>("topLeft");    // where it opens, the box a quarter in from the top left
    QTest::addColumn<QRgb>("bottomRight");
    const auto refused = [](const char* row, const QString& name, const QByteArray& bytes, const char* reason,
                            Setup setup = Setup::PlainFile) {
        QTest::newRow(row) << name << bytes << int(setup) << QString::fromUtf8(reason) << QRgb(0) << QRgb(0);
    };
    const auto opens = [](const char* row, const QString& name, const QByteArray& bytes, QRgb topLeft,
                          QRgb bottomRight) {
        QTest::newRow(row) << name << bytes << int(Setup::PlainFile) << QString() << topLeft << bottomRight;
    };
    const QImage photo = halves(64, 48, orange, teal);
    const QString incomplete = PictureError::incomplete().reason();
    const QList<QRgb> palette = {qRgb(255, 0, 0), green, blue, qRgb(255, 255, 255)};
    QList<int> stripes;
    for (int i = 0; i < 64 * 48; ++i)
        stripes << (i / 64 / 8) % 4;
    const QByteArray gif = TestImages::gif(QSize(64, 48), palette, {stripes});
    const auto half = [](const QByteArray& file) { return file.left(file.size() / 2); };

    refused("a zero-byte file", "photo.jpg", QByteArray(), qPrintable(PictureError::emptyFile().reason()));
    refused("a BMP cut short", "photo.bmp", half(encodeBmp24(photo)), qPrintable(incomplete));
    refused("a GIF cut short", "photo.gif", half(gif), qPrintable(incomplete));
    refused("a JPEG cut short", "photo.jpg", half(TestImages::encoded(photo, "JPEG", 90)),
            qPrintable(incomplete));
    refused("a PNG cut short", "photo.png", half(TestImages::encoded(photo, "PNG")),
            "The picture is damaged or incomplete");
    refused("a WebP cut short", "photo.webp", half(TestImages::encoded(photo, "WEBP", 80)),
            qPrintable(incomplete));
    refused("a TIFF cut short", "photo.tif", half(TestImages::encoded(photo, "TIFF")),
            qPrintable(incomplete));
#ifdef EASELCRAFT_HEIF_FIXTURES
    HeifFixtures::Options av1;
    av1.codec = HeifFixtures::Codec::Av1;
    refused("a HEIC cut short", "photo.heic", half(HeifFixtures::encode(photo)),
            "The picture is damaged or incomplete");
    refused("an AVIF cut short", "photo.avif", half(HeifFixtures::encode(photo, av1)),
            "The picture is damaged or incomplete");
#endif
    opens("a PNG named .jpg", "photo.jpg", TestImages::encoded(photo, "PNG"), orange, teal);
    refused("a text file named .jpg", "photo.jpg", "Dear diary, today I painted.\n",
            "The file is not a picture that this program can open");
    refused("a BMP declaring 100000 by 100000 pixels", "photo.bmp", bmpOfAHundredThousandSquare(),
            qPrintable(PictureError::tooLarge(100000, 100000, PictureLimits::maxDecodedPixels).reason()));
    // Four rows of runs for a picture of two: the two it declares are shown, the
    // bottom one green, the top one blue.
    opens("an RLE8 stream that runs past its rows", "photo.bmp",
          TestImages::bmp(
              4, 2, 8, palette,
              QByteArray("\x04\x01\x00\x00\x04\x02\x00\x00\x04\x03\x00\x00\x04\x00\x00\x00\x00\x01", 18), 1),
          blue, green);
    // Clear, a colour, then a code for a table entry that does not exist yet.
    refused("a GIF with a bad LZW code", "photo.gif", gifWithCodes({4, 0, 7, 7, 5}),
            "The picture is damaged: its compressed pixel data");
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(green);
    opens("a 1 by 1 picture", "photo.bmp", encodeBmp24(dot), green, green);
    opens("a 20000 by 200 panorama", "panorama.jpg",
          TestImages::encoded(halves(20000, 200, orange, teal), "JPEG", 90), orange, teal);
    refused("a file without read permission", "photo.png", TestImages::encoded(photo, "PNG"),
            "The file cannot be read: Permission denied.", Setup::NoReadPermission);
    opens("a name with spaces and non-ASCII letters", QStringLiteral("Été à Kraków – Ærø Straße.png"),
          TestImages::encoded(photo, "PNG"), orange, teal);
    refused("a folder", "holiday.jpg", QByteArray(), "This is a folder, not a file.", Setup::Folder);
}

QString HostileInputTest::makeFixture()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(int, setup);
    const QString path = m_dir->filePath(fileName);
    if (Setup(setup) == Setup::Folder)
        return QDir().mkdir(path) ? path : QString();
    if (!writeFile(path, bytes))
        return {};
    if (Setup(setup) == Setup::NoReadPermission) {
        // Whoever runs the check must reach the file to be refused it.
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(path, QFile::WriteOwner);
    }
    return path;
}

// The superuser reads any file, so as root the row runs as the user nobody, who
// must be able to reach the test's folder (the programs it runs are copies
// where every user may reach them).
bool HostileInputTest::nobodyCannotReach(const QString& path)
{
    return TestSupport::ChildWork::asNobody(QStringLiteral("reach"), {QFileInfo(path).absolutePath()}) !=
           "yes";
}

void HostileInputTest::theSessionOpensOrKeepsTheBox()
{
    QFETCH(int, setup);
    QFETCH(QString, refusal);
    QFETCH(QRgb, topLeft);
    QFETCH(QRgb, bottomRight);
    const QString path = makeFixture();
    QVERIFY2(!path.isEmpty(), "the fixture could not be made");

    Refusal outcome;
    if (Setup(setup) == Setup::NoReadPermission && geteuid() == 0) {
        if (nobodyCannotReach(path))
            QSKIP("as root this row runs as the user nobody, who cannot reach the test's folder here");
        const QList<QByteArray> answer =
            TestSupport::ChildWork::asNobody(QStringLiteral("open"), {path}).split('\n');
        QVERIFY2(answer.size() == 3, answer.join(' ').constData());
        outcome.refused = answer[0] == "1";
        outcome.boxUnchanged = answer[1] == "1";
        outcome.reason = QString::fromUtf8(answer[2]);
    } else {
        outcome = openInSession(path);
    }

    if (refusal.isEmpty()) {
        QVERIFY2(!outcome.refused, qPrintable(outcome.reason));
        QVERIFY2(near(outcome.topLeft, topLeft, 12), qPrintable(describe(outcome.topLeft)));
        QVERIFY2(near(outcome.bottomRight, bottomRight, 12), qPrintable(describe(outcome.bottomRight)));
    } else {
        QVERIFY2(outcome.refused, "the file was opened");
        QVERIFY2(outcome.reason.startsWith(refusal), qPrintable(outcome.reason));
        QVERIFY2(outcome.reason.endsWith(QLatin1Char('.')), qPrintable(outcome.reason));
        QVERIFY2(outcome.boxUnchanged, "a refused picture changed the box");
    }
}

void HostileInputTest::theBatchCommandOpensOrWritesNothing()
{
    QFETCH(int, setup);
    QFETCH(QString, refusal);
    const QString path = makeFixture();
    QVERIFY2(!path.isEmpty(), "the fixture could not be made");
    const QString out = m_dir->filePath(QStringLiteral("sprites"));
    QVERIFY(QDir().mkdir(out));
    const QString sprite = QDir(out).filePath(QLatin1String(stillLife().DestinationBoxes[0].DefaultFileName));
    const QByteArray old = "the sprite the outside tool exported";
    QVERIFY(writeFile(sprite, old));

    const bool runAsNobody = Setup(setup) == Setup::NoReadPermission && geteuid() == 0;
    if (runAsNobody) {
        if (nobodyCannotReach(path))
            QSKIP("as root this row runs as the user nobody, who cannot reach the test's folder here");
        // Only the picture is out of reach: the sprite's folder may be written.
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther);
    }
    const PaintProcess::Outcome run =
        paintCommand({QLatin1String(stillLife().ChooserCaption), path, "-o", out}, runAsNobody);

    if (refusal.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out.trimmed(), QDir::toNativeSeparators(sprite));
        // The sprite holds exactly what the session paints from the same file.
        PaintingSession session(stillLife());
        session.openImage(0, path);
        session.createPainting();
        QCOMPARE(readFile(sprite), encodeBmp24(session.destination(0).Image()));
    } else {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
        // Qt's image plugins may have said something of their own before.
        const QString expected =
            QStringLiteral("easelcraft-paint: %1: ").arg(QDir::toNativeSeparators(path)) + refusal;
        const QString lastLine = run.err.trimmed().split(QLatin1Char('\n')).last();
        QVERIFY2(lastLine.startsWith(expected), qPrintable(run.err));
        QVERIFY2(lastLine.endsWith(QLatin1Char('.')), qPrintable(run.err));
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{QFileInfo(sprite).fileName()});
        QCOMPARE(readFile(sprite), old);
    }
}

// The three ways a file from outside is read: a photo, a sprite, an object file.
enum class Reader
{
    Photo,
    Sprite,
    ObjectFile
};

// What stands where a file is to be read instead of a file.
enum class NoFile
{
    Pipe, // a named pipe no one writes to: opened plainly, it blocks for good
    LinkToPipe,
    Device // /dev/zero, which never ends
};

void HostileInputTest::noReaderWaitsOnAPipeOrReadsADevice_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("noFile");
    const std::pair<Reader, const char*> readers[] = {{Reader::Photo, "Open Image"},
                                                      {Reader::Sprite, "Open Sprite"},
                                                      {Reader::ObjectFile, "an object file"}};
    const std::pair<NoFile, const char*> noFiles[] = {{NoFile::Pipe, "a named pipe"},
                                                      {NoFile::LinkToPipe, "a link to a named pipe"},
                                                      {NoFile::Device, "/dev/zero"}};
    for (const auto& [reader, readerName] : readers)
        for (const auto& [noFile, noFileName] : noFiles)
            QTest::addRow("%s of %s", readerName, noFileName) << int(reader) << int(noFile);
}

// Every reader goes through the one guard: what is no file is refused at once,
// in the same words, and the session is left as it was.
void HostileInputTest::noReaderWaitsOnAPipeOrReadsADevice()
{
    QFETCH(int, reader);
    QFETCH(int, noFile);
    QString path = m_dir->filePath(QStringLiteral("Flowers_large_front_p.bmp"));
    if (NoFile(noFile) == NoFile::Device) {
        path = QStringLiteral("/dev/zero");
    } else {
        const QString pipe = m_dir->filePath(QStringLiteral("pipe"));
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QVERIFY(NoFile(noFile) == NoFile::Pipe ? QFile::rename(pipe, path) : QFile::link(pipe, path));
    }
    PaintingSession session(stillLife());
    session.createPainting();
    const QImage sourceBefore = session.source(0).Image();
    const QImage spriteBefore = session.destination(0).Image();
    QString reason;
    try {
        switch (Reader(reader)) {
        case Reader::Photo:
            session.openImage(0, path);
            break;
        case Reader::Sprite:
            session.useSprite(0, path, PaintingSession::readSprite(path));
            break;
        case Reader::ObjectFile:
            PaintingObject::read(path);
            break;
        }
        QFAIL("it was read");
    } catch (const PictureError& error) {
        reason = error.reason();
    } catch (const ObjectError& error) {
        reason = error.reason();
    }
    const QString refusal = QStringLiteral("This is not a file but a device, a pipe or a socket.");
    QCOMPARE(reason, Reader(reader) == Reader::ObjectFile ? path + QStringLiteral(": ") + refusal : refusal);
    QCOMPARE(session.source(0).Image(), sourceBefore);
    QCOMPARE(session.destination(0).Image(), spriteBefore);
}

void HostileInputTest::theBatchCommandWaitsOnNoPipe_data()
{
    QTest::addColumn<bool>("objectFile"); // the pipe is the object file, or the sprite to paint onto
    QTest::newRow("--onto, its sprite a named pipe") << false;
    QTest::newRow("--object, a named pipe") << true;
}

// Where the program blocked for good, it now says why it will not read the file
// and ends.
void HostileInputTest::theBatchCommandWaitsOnNoPipe()
{
    QFETCH(bool, objectFile);
    const QString photo = m_dir->filePath(QStringLiteral("photo.png"));
    QVERIFY(halves(64, 48, orange, teal).save(photo, "PNG"));
    const QString pipe =
        m_dir->filePath(objectFile ? QStringLiteral("Mine.json")
                                   : QLatin1String(stillLife().DestinationBoxes[0].DefaultFileName));
    QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const QStringList arguments =
        objectFile ? QStringList{"--object", pipe, photo}
                   : QStringList{QLatin1String(stillLife().ChooserCaption), photo, "--onto", m_dir->path()};
    const PaintProcess::Outcome run = PaintProcess::run(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err.trimmed(),
             QStringLiteral("easelcraft-paint: %1: This is not a file but a device, a pipe or a socket.")
                 .arg(pipe));
    QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    struct stat status
    {
    };
    QVERIFY(lstat(QFile::encodeName(pipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
}

// What stands in the output folder, named as what the program writes.
enum class Output
{
    SpriteLinkToAFileElsewhere, // -o, the sprite's name a link to a file outside
    SecondTileDanglingToFirst,  // -o, tile-2 a link to tile-1, which is not there yet
    ObjectLinkToAFileElsewhere, // --write-object onto a link to a file outside
    ObjectIntoAPipe,            // --write-object into a named pipe
    ObjectIntoADevice           // --write-object into a device like /dev/null
};

void HostileInputTest::theBatchCommandWritesThroughNoLink_data()
{
    QTest::addColumn<int>("output");
    QTest::newRow("-o, a sprite's name a link to a file elsewhere")
        << int(Output::SpriteLinkToAFileElsewhere);
    QTest::newRow("-o, tile-2 a link to tile-1, not there yet") << int(Output::SecondTileDanglingToFirst);
    QTest::newRow("--write-object onto a link to a file elsewhere")
        << int(Output::ObjectLinkToAFileElsewhere);
    QTest::newRow("--write-object into a named pipe") << int(Output::ObjectIntoAPipe);
    QTest::newRow("--write-object into a device") << int(Output::ObjectIntoADevice);
}

// A link is replaced by the file written, as a save replaces a file: the file it
// led to, anywhere on the disk, is never written. A pipe or a device is refused.
void HostileInputTest::theBatchCommandWritesThroughNoLink()
{
    QFETCH(int, output);
    const QString photo = m_dir->filePath(QStringLiteral("photo.png"));
    QVERIFY(halves(64, 48, orange, teal).save(photo, "PNG"));
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkdir(out));
    const QString victim = m_dir->filePath(QStringLiteral("passwd"));
    const QByteArray victimBytes = "root:x:0:0:root:/root:/bin/sh\n";
    QVERIFY(writeFile(victim, victimBytes));
    const PaintingTemplate& mondrian = *TemplateCatalogue::byChooserOption(8);
    const QString object = QDir(out).filePath(QStringLiteral("object.json"));
    const auto sprite = [&out](const PaintingTemplate& record, int d) {
        return QDir(out).filePath(QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName));
    };

    QStringList arguments;
    switch (Output(output)) {
    case Output::SpriteLinkToAFileElsewhere:
        QVERIFY(QFile::link(victim, sprite(stillLife(), 0)));
        arguments = {QLatin1String(stillLife().ChooserCaption), photo, "-o", out};
        break;
    case Output::SecondTileDanglingToFirst:
        QVERIFY(QFile::link(QFileInfo(sprite(mondrian, 0)).fileName(), sprite(mondrian, 1)));
        arguments = {QLatin1String(mondrian.ChooserCaption), photo, "-o", out};
        break;
    case Output::ObjectLinkToAFileElsewhere:
        QVERIFY(QFile::link(victim, object));
        arguments = {QLatin1String(stillLife().ChooserCaption), "--write-object", object};
        break;
    case Output::ObjectIntoAPipe:
        QVERIFY(mkfifo(QFile::encodeName(object).constData(), 0600) == 0);
        arguments = {QLatin1String(stillLife().ChooserCaption), "--write-object", object};
        break;
    case Output::ObjectIntoADevice:
        if (mknod(QFile::encodeName(object).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("a device can be made by the superuser alone");
        arguments = {QLatin1String(stillLife().ChooserCaption), "--write-object", object};
        break;
    }
    const PaintProcess::Outcome run = PaintProcess::run(arguments);
    QCOMPARE(readFile(victim), victimBytes);
    struct stat status
    {
    };
    switch (Output(output)) {
    case Output::SpriteLinkToAFileElsewhere:
    case Output::SecondTileDanglingToFirst: {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const PaintingTemplate& record =
            Output(output) == Output::SpriteLinkToAFileElsewhere ? stillLife() : mondrian;
        PaintingSession session(record);
        session.openImage(0, photo);
        session.createPainting();
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
            QVERIFY(lstat(QFile::encodeName(sprite(record, d)).constData(), &status) == 0);
            QVERIFY2(S_ISREG(status.st_mode), "a link is left in the sprite's place");
            QCOMPARE(readFile(sprite(record, d)), encodeBmp24(session.destination(d).Image()));
        }
        break;
    }
    case Output::ObjectLinkToAFileElsewhere:
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(lstat(QFile::encodeName(object).constData(), &status) == 0 && S_ISREG(status.st_mode));
        QCOMPARE(PaintingObject::read(object), PaintingObject::of(stillLife()));
        break;
    case Output::ObjectIntoAPipe:
    case Output::ObjectIntoADevice:
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            run.err.trimmed(),
            QStringLiteral("easelcraft-paint: %1: A device, a pipe or a socket of that name is in the way; "
                           "a file is written only as a file of its own.")
                .arg(object));
        QVERIFY(lstat(QFile::encodeName(object).constData(), &status) == 0);
        QVERIFY2(Output(output) == Output::ObjectIntoAPipe ? S_ISFIFO(status.st_mode)
                                                           : S_ISCHR(status.st_mode),
                 "it was replaced by a plain file");
        break;
    }
}

void HostileInputTest::theBatchCommandPrintsNamesAsText_data()
{
    QTest::addColumn<QString>("objectFile"); // named so; empty: a photo named so
    QTest::addColumn<QByteArray>("json");    // the object file's text; empty: no such file
    QTest::addColumn<QString>("shown");      // what the message shows of the name
    const QByteArray stillLifeObject = PaintingObject::of(stillLife()).toJson();
    QTest::newRow("a sprite in an object file named with an escape sequence")
        << "Mine.json" << QByteArray(stillLifeObject).replace("\"Flowers_large", "\"\\u001b[2JFlowers_large")
        << "\"\\x1B[2JFlowers_large_front_p.bmp\"";
    QTest::newRow("an object named with a right-to-left override")
        << "Mine.json" << QByteArray(stillLifeObject).replace("\"Still Life", "\"\\u202EStill Life")
        << "\"\\u202EStill Life Fruit\"";
    QTest::newRow("an object file named with an escape sequence, not there")
        << "\x1b[31mMine.json" << QByteArray() << "\\x1B[31mMine.json: The file does not exist.";
    QTest::newRow("a photo named with a line break, not there")
        << QString() << QByteArray() << "photo\\x0Aall saved.png: The file does not exist.";
}

// Names from files and from the disk reach a terminal: what would act on it
// (clear it, colour it, start a false line, turn text around) is written out.
void HostileInputTest::theBatchCommandPrintsNamesAsText()
{
    QFETCH(QString, objectFile);
    QFETCH(QByteArray, json);
    QFETCH(QString, shown);
    QStringList arguments;
    if (objectFile.isEmpty()) {
        arguments = {QLatin1String(stillLife().ChooserCaption),
                     m_dir->filePath(QStringLiteral("photo\nall saved.png")), "-o", m_dir->path()};
    } else {
        const QString path = m_dir->filePath(objectFile);
        if (!json.isEmpty())
            QVERIFY(writeFile(path, json));
        const QString photo = m_dir->filePath(QStringLiteral("photo.png"));
        QVERIFY(halves(64, 48, orange, teal).save(photo, "PNG"));
        arguments = {"--object", path, photo};
    }
    const PaintProcess::Outcome run = PaintProcess::run(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(shown), qPrintable(run.err));
    for (const QString& line : run.err.split(QLatin1Char('\n')))
        QCOMPARE(ShownNames::printable(line), line);
}

// What a row does as the user nobody, in a process of its own.
QMap<QString, TestSupport::ChildWork::Work> childWorks()
{
    return {
        // Whether every place named can be entered or run.
        {QStringLiteral("reach"),
         [](const QStringList& places, const QByteArray&) {
             for (const QString& place : places)
                 if (access(QFile::encodeName(place).constData(), X_OK) != 0)
                     return QByteArray("no");
             return QByteArray("yes");
         }},
        // Open Image into a session: refused or not, the box kept or not, the reason.
        {QStringLiteral("open"),
         [](const QStringList& arguments, const QByteArray&) {
             const Refusal outcome = openInSession(arguments.value(0));
             return QByteArray(outcome.refused ? "1" : "0") + '\n' + (outcome.boxUnchanged ? "1" : "0") +
                    '\n' + outcome.reason.toUtf8();
         }},
    };
}

int main(int argc, char* argv[])
{
    if (const std::optional<int> status = TestSupport::ChildWork::runIfAsked(argc, argv, childWorks()))
        return *status;
    QCoreApplication application(argc, argv);
    HostileInputTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "HostileInputTest.moc"
