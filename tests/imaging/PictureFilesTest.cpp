#include "tests/support/TestImages.h"
#include "tests/support/TestSupport.h"

#include "imaging/PictureFiles.h"
#include "imaging/bmp/BmpWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

#include <optional>

// Pipes, devices, file numbers and users are Unix's: the tests that need them
// are skipped elsewhere.
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

namespace {

const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
const QList<QList<int>> indices = {{0, 1, 2, 3}, {3, 3, 3, 3}};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 u32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

#ifdef Q_OS_UNIX
ino_t inodeOf(const QString& path)
{
    struct stat info
    {
    };
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}
#endif

QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 70 % 256, (x + y) * 13 % 256));
    return image;
}

QImage quadrants(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.fillRect(0, 0, width / 2, height / 2, qRgb(220, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, qRgb(30, 200, 30));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, qRgb(30, 30, 220));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, qRgb(240, 240, 240));
    return photo;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Saves the image and returns the reason it could not be saved, or nothing when
// it was. As the user nobody the save runs in a child process: the superuser
// may write anywhere, so only another user meets a folder it may not write to.
std::optional<QString> saveFailure(const QImage& image, const QString& path, bool asNobody)
{
    const auto save = [&]() -> std::optional<QString> {
        try {
            SavePicture(image, path);
            return std::nullopt;
        } catch (const PictureError& error) {
            return error.reason();
        }
    };
    if (!asNobody)
        return save();
#ifndef Q_OS_UNIX
    return QStringLiteral("only Unix has the user nobody");
#else
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray answer = TestSupport::ChildWork::asNobody(QStringLiteral("save"), {path}, png);
    if (answer == "saved")
        return std::nullopt;
    return QString::fromUtf8(answer);
#endif
}

} // namespace

class PictureFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void bmpWriterLaysOutTheFile_data();
    void bmpWriterLaysOutTheFile();
    void savedPictureReadsBackPixelExact();
    void saveWritesUnderExactlyTheGivenName_data();
    void saveWritesUnderExactlyTheGivenName();
    void saveReplacesAnExistingFile();
    void aFailedSaveNamesItsReasonAndKeepsWhatWasThere_data();
    void aFailedSaveNamesItsReasonAndKeepsWhatWasThere();
    void specialFilesAreNeverSavedOver();
    void aSaveReplacesTheFileWhole();
    void aWritableFileInAReadOnlyFolderIsSavedInPlace();
    void loadsEveryKindOfPicture_data();
    void loadsEveryKindOfPicture();
    void loadsTheFirstFrameOfAnAnimatedGif();
    void appliesTheExifOrientation();
    void refusesWhatIsNotAReadablePicture_data();
    void refusesWhatIsNotAReadablePicture();
    void theBlankFixturesAreRealPictures();
    void aJpegMissingOnlyItsEndMarkerOpens();
    void refusesWhatIsNotAPlainFile();
    void aDeepPictureWithinThePixelLimitOpens();
    void aPictureTooLargeToHoldOpensShrunkOrSaysItsSize_data();
    void aPictureTooLargeToHoldOpensShrunkOrSaysItsSize();
    void largePhotoIsDecodedReducedForASmallBox_data();
    void largePhotoIsDecodedReducedForASmallBox();
};

void PictureFilesTest::bmpWriterLaysOutTheFile_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rowBytes");
    QTest::newRow("1 pixel wide pads 3 bytes to 4") << 1 << 4;
    QTest::newRow("2 pixels wide pads 6 bytes to 8") << 2 << 8;
    QTest::newRow("3 pixels wide pads 9 bytes to 12") << 3 << 12;
    QTest::newRow("4 pixels wide needs no padding") << 4 << 12;
    QTest::newRow("sprite width 136") << 136 << 408;
}

void PictureFilesTest::bmpWriterLaysOutTheFile()
{
    QFETCH(int, width);
    QFETCH(int, rowBytes);
    const int height = 3;
    const QImage image = numbered(width, height);
    const QByteArray bmp = encodeBmp24(image);

    QCOMPARE(bmp.size(), 54 + rowBytes * height);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(u32At(bmp, 2), quint32(bmp.size()));
    QCOMPARE(u32At(bmp, 10), 54u);            // pixel data offset
    QCOMPARE(u32At(bmp, 14), 40u);            // information header size
    QCOMPARE(qint32(u32At(bmp, 22)), height); // positive: bottom-up
    QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(24));
    QCOMPARE(u32At(bmp, 30), 0u); // uncompressed
    // The first stored row is the bottom one, blue first.
    const QRgb bottomLeft = image.pixel(0, height - 1);
    QCOMPARE(quint8(bmp[54]), quint8(qBlue(bottomLeft)));
    QCOMPARE(quint8(bmp[55]), quint8(qGreen(bottomLeft)));
    QCOMPARE(quint8(bmp[56]), quint8(qRed(bottomLeft)));
}

void PictureFilesTest::savedPictureReadsBackPixelExact()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("painting.bmp"));
    const QImage image = numbered(37, 11);
    SavePicture(image, path);
    QCOMPARE(LoadPicture(path).convertToFormat(QImage::Format_RGB32), image);
}

void PictureFilesTest::saveWritesUnderExactlyTheGivenName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the proposed name") << QStringLiteral("Flowers_large_front_p.bmp");
    QTest::newRow("another extension") << QStringLiteral("painting.jpg");
    QTest::newRow("no extension") << QStringLiteral("painting");
    QTest::newRow("spaces and capitals") << QStringLiteral("My Painting.BMP");
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Tableau d'été – Ærø Straße.bmp");
}

void PictureFilesTest::saveWritesUnderExactlyTheGivenName()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QImage image = numbered(5, 4);
    SavePicture(image, dir.filePath(name));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    QCOMPARE(readFile(dir.filePath(name)), encodeBmp24(image));
}

void PictureFilesTest::saveReplacesAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tile-1_large_front_p.bmp"));
    writeFile(path, QByteArray(5000, 'x'));
    const QImage image = numbered(136, 384);
    SavePicture(image, path);
    QCOMPARE(readFile(path), encodeBmp24(image));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// What stands in the way of a save, made by the test around the target.
enum class Obstacle
{
    MissingFolder,         // the target's folder does not exist
    FolderInTheWay,        // a folder has the target's name
    ReadOnlyFolder,        // neither the folder nor the old file may be written
    ReadOnlyFolderNewFile, // a new file in a folder no one may add to
    FullDisk,              // a small disk that fills up; a file size limit where none can be mounted
    FileSizeLimit          // files may not grow past a limit, as under a quota
};

void PictureFilesTest::aFailedSaveNamesItsReasonAndKeepsWhatWasThere_data()
{
    QTest::addColumn<int>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder that is not there")
        << int(Obstacle::MissingFolder) << "No such file or directory";
    QTest::newRow("a folder of the target's name") << int(Obstacle::FolderInTheWay) << "folder of that name";
    QTest::newRow("a file and its folder no one may write to")
        << int(Obstacle::ReadOnlyFolder) << "is not writable";
    QTest::newRow("a new file in a folder no one may write to")
        << int(Obstacle::ReadOnlyFolderNewFile) << "Permission denied";
    QTest::newRow("a full disk") << int(Obstacle::FullDisk) << "No space left on device";
    QTest::newRow("a file size limit") << int(Obstacle::FileSizeLimit) << "File too large";
}

void PictureFilesTest::aFailedSaveNamesItsReasonAndKeepsWhatWasThere()
{
    QFETCH(int, obstacle);
    QFETCH(QString, reason);
#ifndef Q_OS_UNIX
    if (Obstacle(obstacle) != Obstacle::MissingFolder && Obstacle(obstacle) != Obstacle::FolderInTheWay)
        QSKIP("this obstacle is made here as Unix makes it: permissions, users, file size limits");
    // The system words its own reasons differently.
    if (Obstacle(obstacle) == Obstacle::MissingFolder)
        reason = QStringLiteral("The file cannot be written: ");
#endif
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkdir(folder));
    std::unique_ptr<TestSupport::SmallDisk> disk;
    std::unique_ptr<TestSupport::FileSizeLimit> limit;
    if (Obstacle(obstacle) == Obstacle::FullDisk) {
        disk = std::make_unique<TestSupport::SmallDisk>(folder, 64 * 1024);
        if (!disk->mounted()) {
            // Mounting takes the superuser; a limit on file sizes fails the same write.
            reason = QStringLiteral("File too large");
            obstacle = int(Obstacle::FileSizeLimit);
        }
    }
    QString target = QDir(folder).filePath(QStringLiteral("Soda_large_ne_p.bmp"));
    const QByteArray old(2000, 'o');
    if (Obstacle(obstacle) == Obstacle::MissingFolder)
        target = dir.filePath(QStringLiteral("gone/Soda_large_ne_p.bmp"));
    else if (Obstacle(obstacle) == Obstacle::ReadOnlyFolderNewFile)
        writeFile(QDir(folder).filePath(QStringLiteral("Soda_large_se_p.bmp")), old);
    else if (Obstacle(obstacle) == Obstacle::FolderInTheWay)
        QVERIFY(QDir().mkdir(target) && TestSupport::writeFile(QDir(target).filePath("inside.txt"), old));
    else
        writeFile(target, old);
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // 136 by 384 pixels need 156726 bytes: more than the small disk or the limit allow.
    const QImage image = numbered(136, 384);
    std::optional<QString> failure;
    if (Obstacle(obstacle) == Obstacle::ReadOnlyFolder ||
        Obstacle(obstacle) == Obstacle::ReadOnlyFolderNewFile) {
        if (QFile::exists(target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadOther);
        QFile::setPermissions(folder,
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        // The superuser may write anywhere: the save then runs as the user nobody.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther);
#ifdef Q_OS_UNIX
        failure = saveFailure(image, target, geteuid() == 0);
#endif
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        if (Obstacle(obstacle) == Obstacle::FileSizeLimit)
            limit = std::make_unique<TestSupport::FileSizeLimit>(10000);
        failure = saveFailure(image, target, false);
        limit.reset();
    }

    QVERIFY2(failure, "the save must fail");
    QVERIFY2(failure->contains(reason), qPrintable(*failure));
    QVERIFY2(failure->endsWith(QLatin1Char('.')), qPrintable(*failure));
    // Nothing was left behind, and what was there is as it was.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (Obstacle(obstacle) == Obstacle::FolderInTheWay)
        QCOMPARE(readFile(QDir(target).filePath("inside.txt")), old);
    else if (Obstacle(obstacle) == Obstacle::ReadOnlyFolderNewFile)
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("Soda_large_se_p.bmp"))), old);
    else if (Obstacle(obstacle) != Obstacle::MissingFolder)
        QCOMPARE(readFile(target), old);
}

void PictureFilesTest::specialFilesAreNeverSavedOver()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes and device files are made here as Unix makes them");
#else
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.bmp"));
    QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QStringList targets{pipe};
    // A device like /dev/full, made here so that a failing test harms nothing.
    const QString device = dir.filePath(QStringLiteral("full.bmp"));
    if (mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 7)) == 0)
        targets << device;
    for (const QString& target : targets) {
        try {
            SavePicture(numbered(4, 4), target);
            QFAIL(qPrintable(target + QStringLiteral(" was saved over")));
        } catch (const PictureError& error) {
            QVERIFY2(error.reason().contains(QStringLiteral("device, a pipe or a socket")),
                     qPrintable(error.reason()));
        }
        struct stat info
        {
        };
        QCOMPARE(lstat(QFile::encodeName(target).constData(), &info), 0);
        QVERIFY2(!S_ISREG(info.st_mode), qPrintable(target + QStringLiteral(" became a plain file")));
    }
#endif
}

void PictureFilesTest::aSaveReplacesTheFileWhole()
{
    // In a folder that takes new files the painting goes to a new file that then
    // takes the old one's name: the old file is never half overwritten.
#ifndef Q_OS_UNIX
    QSKIP("a file is told from its replacement by the number Unix gives each file");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Neon-Tile-1_large_front_p.bmp"));
    writeFile(path, "old sprite");
    const ino_t before = inodeOf(path);
    SavePicture(numbered(136, 384), path);
    QVERIFY(inodeOf(path) != before);
    QCOMPARE(readFile(path), encodeBmp24(numbered(136, 384)));
#endif
}

void PictureFilesTest::aWritableFileInAReadOnlyFolderIsSavedInPlace()
{
    // The outside tool may export into a folder the user may not add files to;
    // the sprite itself may still be written, so it is written in place.
#ifndef Q_OS_UNIX
    QSKIP("a folder is made read-only here as Unix makes it, by its permissions");
#else
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/Admiral_large_ne_p.bmp");
    writeFile(path, "old sprite");
    const ino_t before = inodeOf(path);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    const QByteArray expected = encodeBmp24(numbered(136, 384));

    // The superuser may write anywhere: the save then runs as the user nobody.
    const std::optional<QString> failure = saveFailure(numbered(136, 384), path, geteuid() == 0);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    QCOMPARE(readFile(path), expected);
    QCOMPARE(inodeOf(path), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Admiral_large_ne_p.bmp")});
#endif
}

void PictureFilesTest::loadsEveryKindOfPicture_data()
{
    using namespace TestImages;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");

    const QImage four = indexedImage(indices, palette);
    const QList<QList<int>> twoColour = {{0, 1, 1, 0}, {1, 0, 0, 1}};
    QTest::newRow("1-bit BMP") << "a.bmp" << bmp(4, 2, 1, palette.mid(0, 2), packIndexedRows(twoColour, 1))
                               << indexedImage(twoColour, palette);
    QTest::newRow("4-bit BMP") << "a.bmp" << bmp(4, 2, 4, palette, packIndexedRows(indices, 4)) << four;
    QTest::newRow("8-bit BMP") << "a.bmp" << bmp(4, 2, 8, palette, packIndexedRows(indices, 8)) << four;
    // Bottom row: a run of four 3s; top row: an absolute run 0 1 2 3.
    const QByteArray rle8("\x04\x03\x00\x00\x00\x04\x00\x01\x02\x03\x00\x01", 12);
    QTest::newRow("RLE8 BMP") << "a.bmp" << bmp(4, 2, 8, palette, rle8, 1) << four;
    const QByteArray rle4("\x04\x33\x00\x00\x00\x04\x01\x23\x00\x01", 10);
    QTest::newRow("RLE4 BMP") << "a.bmp" << bmp(4, 2, 4, palette, rle4, 2) << four;
    QTest::newRow("RLE8 BMP without the last end-of-line")
        << "a.bmp" << bmp(4, 2, 8, palette, QByteArray("\x04\x03\x00\x00\x00\x04\x00\x01\x02\x03", 10), 1)
        << four;
    QTest::newRow("top-down 8-bit BMP")
        << "a.bmp" << bmp(4, -2, 8, palette, packIndexedRows({indices[1], indices[0]}, 8)) << four;
    QTest::newRow("24-bit BMP") << "a.bmp" << encodeBmp24(four) << four;
    QByteArray rgbx;
    for (int y = 1; y >= 0; --y)
        for (int x = 0; x < 4; ++x)
            rgbx.append(char(qBlue(four.pixel(x, y))))
                .append(char(qGreen(four.pixel(x, y))))
                .append(char(qRed(four.pixel(x, y))))
                .append('\0');
    QTest::newRow("32-bit BMP") << "a.bmp" << bmp(4, 2, 32, {}, rgbx) << four;
    QTest::newRow("BMP named .gif: the content decides") << "a.gif" << encodeBmp24(four) << four;

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    four.save(&buffer, "PNG");
    QTest::newRow("PNG typed by name") << "a.png" << png << four;
}

void PictureFilesTest::loadsEveryKindOfPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath(name), bytes);
    QCOMPARE(LoadPicture(dir.filePath(name)).convertToFormat(QImage::Format_RGB32), expected);
}

void PictureFilesTest::loadsTheFirstFrameOfAnAnimatedGif()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.gif"));
    writeFile(path, TestImages::twoFrameGif(palette, {0, 1, 2, 3}, {3, 3, 3, 3}));
    const QImage expected = TestImages::indexedImage({{0, 1}, {2, 3}}, palette);
    QCOMPARE(LoadPicture(path).convertToFormat(QImage::Format_RGB32), expected);
}

void PictureFilesTest::appliesTheExifOrientation()
{
    // Stored 32 by 16, red left and blue right; orientation 6 turns it a quarter
    // clockwise, so it shows 16 by 32 with red on top.
    QImage stored(32, 16, QImage::Format_RGB32);
    stored.fill(qRgb(230, 20, 20));
    QPainter(&stored).fillRect(16, 0, 16, 16, qRgb(20, 20, 230));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    writeFile(path, TestImages::jpegWithOrientation(stored, 6));

    const QImage loaded = LoadPicture(path);
    QCOMPARE(loaded.size(), QSize(16, 32));
    QVERIFY(near(loaded.pixel(8, 4), qRgb(230, 20, 20), 24));
    QVERIFY(near(loaded.pixel(8, 27), qRgb(20, 20, 230), 24));
}

void PictureFilesTest::refusesWhatIsNotAReadablePicture_data()
{
    using namespace TestImages;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // what the message must say

    const QString notAPicture = QStringLiteral("not a picture");
    const QString cutOff = PictureError::incomplete().reason();
    const QString tooLarge = QStringLiteral("this program opens pictures like it up to");
    const QString damaged = QStringLiteral("damaged");

    const QImage photo = quadrants(64, 48);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 90);
    const QByteArray goodBmp = encodeBmp24(photo);
    const QByteArray smallGif = twoFrameGif(palette, {0, 1, 2, 3}, {3, 3, 3, 3});
    QList<int> stripes;
    for (int i = 0; i < 200 * 200; ++i)
        stripes << (i / 200 / 20) % 4;
    const QByteArray largeGif = gif(QSize(200, 200), palette, {stripes});

    QByteArray badHeaderBmp = goodBmp;
    qToLittleEndian<quint16>(7, badHeaderBmp.data() + 28); // seven bits a pixel
    // The data offset says 0 or 14, pointing before the pixels really start.
    QByteArray zeroOffset = goodBmp;
    qToLittleEndian<quint32>(0, zeroOffset.data() + 10);
    QByteArray headerOffset = goodBmp;
    qToLittleEndian<quint32>(14, headerOffset.data() + 10);
    // A complete GIF whose logical screen, which Qt allocates whole, is 65535 square.
    QByteArray wideScreenGif = smallGif;
    qToLittleEndian<quint16>(65535, wideScreenGif.data() + 6);
    qToLittleEndian<quint16>(65535, wideScreenGif.data() + 8);

    QTest::newRow("empty file") << "a.bmp" << QByteArray() << "empty";
    QTest::newRow("text named like a photo")
        << "a.jpg" << QByteArray("Dear diary, today I painted.\n") << notAPicture;
    QTest::newRow("truncated JPEG") << "a.jpg" << jpeg.left(jpeg.size() / 2) << cutOff;
    QTest::newRow("JPEG cut off in its headers") << "a.jpg" << jpeg.left(40) << cutOff;
    QTest::newRow("truncated BMP") << "a.bmp" << goodBmp.left(goodBmp.size() / 2) << cutOff;
    QTest::newRow("half a BMP whose data offset says 0")
        << "a.bmp" << zeroOffset.left(zeroOffset.size() / 2) << cutOff;
    QTest::newRow("half a BMP whose data offset says 14")
        << "a.bmp" << headerOffset.left(headerOffset.size() / 2) << cutOff;
    QTest::newRow("BMP with an impossible bit count") << "a.bmp" << badHeaderBmp << damaged;
    QTest::newRow("GIF cut in its colour table") << "a.gif" << smallGif.left(20) << cutOff;
    QTest::newRow("GIF cut at the start of its first frame")
        << "a.gif" << smallGif.left(smallGif.indexOf(',') + 12) << cutOff;
    QTest::newRow("200 by 200 GIF cut at 60 % of its pixel data")
        << "a.gif" << largeGif.left(largeGif.size() * 6 / 10) << cutOff;
    const QByteArray rle8 =
        bmp(4, 2, 8, palette, QByteArray("\x04\x03\x00\x00\x00\x04\x00\x01\x02\x03", 10), 1);
    QTest::newRow("RLE8 BMP cut inside a run") << "a.bmp" << rle8.left(rle8.size() - 3) << cutOff;
    // Decompression bombs: complete files, refused for their size alone.
    QTest::newRow("bomb: RLE8 BMP of 10000 by 10000") << "a.bmp" << blankRle8Bmp(10000, 10000) << tooLarge;
    // A PNG is read a row at a time up to a billion pixels, but the passes of an
    // interlaced one each cover all of it: decoded whole, it is held to less.
    QTest::newRow("bomb: interlaced PNG of 9000 by 9000")
        << "a.png" << blankPng(9000, 9000, 1, false, true) << tooLarge;
    QTest::newRow("bomb: GIF with a 65535 by 65535 screen") << "a.gif" << wideScreenGif << tooLarge;
    QTest::newRow("bomb: JPEG of 40000 by 40000") << "a.jpg" << blankJpeg(40000, 40000) << tooLarge;
}

void PictureFilesTest::refusesWhatIsNotAReadablePicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    try {
        LoadPicture(path, QSize(55, 59));
        QFAIL("loading must raise");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
        QVERIFY2(error.reason().endsWith(QLatin1Char('.')), qPrintable(error.reason()));
    }
}

void PictureFilesTest::aJpegMissingOnlyItsEndMarkerOpens()
{
    // The rule: a JPEG is whole when every scan is; the end-of-image marker after
    // the last one adds nothing. The row "truncated JPEG" above is the other way:
    // its scan data stops early.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(quadrants(64, 48).save(&buffer, "JPEG", 90));
    QVERIFY(jpeg.endsWith("\xFF\xD9"));
    QTemporaryDir dir;
    writeFile(dir.filePath("whole.jpg"), jpeg);
    writeFile(dir.filePath("unended.jpg"), jpeg.chopped(2));
    QCOMPARE(LoadPicture(dir.filePath("unended.jpg")), LoadPicture(dir.filePath("whole.jpg")));
}

void PictureFilesTest::theBlankFixturesAreRealPictures()
{
    // The bombs above are refused for their size, not for being broken: the same
    // files at a modest size open.
    QTemporaryDir dir;
    const QList<std::tuple<QString, QByteArray, QRgb>> files = {
        {"a.jpg", TestImages::blankJpeg(64, 48), qRgb(128, 128, 128)}, // every coefficient 0: mid-grey
        {"a.bmp", TestImages::blankRle8Bmp(300, 20), qRgb(0, 0, 0)},
        {"a.png", TestImages::blankPng(64, 48), qRgb(0, 0, 0)},
        {"interlaced.png", TestImages::blankPng(61, 47, 1, false, true), qRgb(0, 0, 0)}};
    for (const auto& [name, bytes, colour] : files) {
        writeFile(dir.filePath(name), bytes);
        const QImage image = LoadPicture(dir.filePath(name));
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32).pixel(image.width() - 1, image.height() - 1),
                 colour);
    }
    QCOMPARE(LoadPicture(dir.filePath("a.bmp")).size(), QSize(300, 20));
}

// At 16 bits a channel Qt holds each pixel in 8 bytes, twice what the pixel
// limit reckons with: a picture within the limit must still open, not be called
// damaged.
void PictureFilesTest::aDeepPictureWithinThePixelLimitOpens()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.png"));
    writeFile(path, TestImages::blankPng(6000, 6000, 16, true));
    QImage image;
    try {
        image = LoadPicture(path);
    } catch (const PictureError& error) {
        QFAIL(qPrintable(error.reason()));
    }
    QCOMPARE(image.size(), QSize(6000, 6000));
    QCOMPARE(image.pixel(5999, 5999), qRgb(0, 0, 0));
}

void PictureFilesTest::refusesWhatIsNotAPlainFile()
{
    QTemporaryDir dir;
    // A pipe with no writer, or a device that never ends, would block or run on
    // for ever: each is refused before it is opened.
    QStringList paths{dir.path()};
#ifdef Q_OS_UNIX
    const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    paths << pipe;
#endif
    if (QFileInfo::exists(QStringLiteral("/dev/zero")))
        paths << QStringLiteral("/dev/zero");
    for (const QString& path : paths) {
        try {
            LoadPicture(path);
            QFAIL(qPrintable(path + QStringLiteral(" was opened")));
        } catch (const PictureError& error) {
            const bool folder = path == dir.path();
            QVERIFY2(
                error.reason().contains(folder ? QStringLiteral("folder") : QStringLiteral("not a file")),
                qPrintable(error.reason()));
        }
    }
}

// A PNG of the size and depth given, every row the same band of colours, made a
// row at a time: a picture far larger than the test could hold, in a small file.
QByteArray bandedPng(int width, int height, int depth)
{
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray body = QByteArray(type, 4) + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
            crc.data());
        return out + body + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = char(depth);
    header[9] = 2; // RGB
    const int sampleBytes = depth / 8;
    QByteArray row(1 + qsizetype(width) * 3 * sampleBytes, '\0'); // filter 0, then the pixels
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3 * sampleBytes; ++c)
            row[1 + qsizetype(x) * 3 * sampleBytes + c] = char(x * 255 / width * (c + 1) / 3);
    z_stream zs{};
    deflateInit(&zs, 1);
    QByteArray data;
    QByteArray out(1 << 20, '\0');
    for (int y = 0; y <= height; ++y) {
        zs.next_in = reinterpret_cast<Bytef*>(row.data());
        zs.avail_in = y < height ? uInt(row.size()) : 0;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(out.data());
            zs.avail_out = uInt(out.size());
            deflate(&zs, y < height ? Z_NO_FLUSH : Z_FINISH);
            data.append(out.constData(), out.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) +
           chunk("IEND", {});
}

void PictureFilesTest::aPictureTooLargeToHoldOpensShrunkOrSaysItsSize_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("opened"); // invalid: refused
    QTest::addColumn<QString>("reason");
    // 80 megapixels: more than any picture is held whole. A PNG is read a row at
    // a time, whatever its depth.
    QTest::newRow("8-bit, for a box") << 8 << QSize(55, 59) << QSize(299, 60) << QString();
    QTest::newRow("8-bit, whole: shrunk as far as holding it needs")
        << 8 << QSize() << QSize(10000, 2000) << QString();
    QTest::newRow("16-bit, for a box") << 16 << QSize(55, 59) << QSize(299, 60) << QString();
}

void PictureFilesTest::aPictureTooLargeToHoldOpensShrunkOrSaysItsSize()
{
    QFETCH(int, depth);
    QFETCH(QSize, box);
    QFETCH(QSize, opened);
    QFETCH(QString, reason);
    try {
        const QImage picture = decodePicture(bandedPng(20000, 4000, depth), box);
        QVERIFY2(opened.isValid(), "opened");
        QCOMPARE(picture.size(), opened);
        // The band of colours runs from black on the left to its brightest on the right.
        QVERIFY(qRed(picture.pixel(0, 0)) < 8 && qRed(picture.pixel(picture.width() - 1, 0)) > 70);
    } catch (const PictureError& error) {
        QCOMPARE(error.reason(), reason);
    }
}

void PictureFilesTest::largePhotoIsDecodedReducedForASmallBox_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("24-megapixel landscape at 1/8") << QSize(6000, 4000) << QSize(750, 500);
    QTest::newRow("portrait at 1/8") << QSize(4000, 6000) << QSize(500, 750);
    QTest::newRow("a small photo at 2/8: 1/8 would not cover the box") << QSize(400, 300) << QSize(100, 75);
    QTest::newRow("a small photo at 6/8, the least that covers 55 by 59") << QSize(100, 90) << QSize(75, 68);
    QTest::newRow("a photo smaller than the box, whole") << QSize(50, 40) << QSize(50, 40);
}

void PictureFilesTest::largePhotoIsDecodedReducedForASmallBox()
{
    QFETCH(QSize, size);
    QFETCH(QSize, decoded);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.jpg"));
    QVERIFY(quadrants(size.width(), size.height()).save(path, "JPEG", 85));

    const QImage loaded = LoadPicture(path, QSize(55, 59));
    QCOMPARE(loaded.size(), decoded);
    QCOMPARE(LoadPicture(path).size(), size);

    // Stretched over the box, each quadrant keeps its colour.
    const QImage box = loaded.scaled(55, 59, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(near(box.pixel(5, 5), qRgb(220, 30, 30), 24));
    QVERIFY(near(box.pixel(50, 5), qRgb(30, 200, 30), 24));
    QVERIFY(near(box.pixel(5, 54), qRgb(30, 30, 220), 24));
    QVERIFY(near(box.pixel(50, 54), qRgb(240, 240, 240), 24));
}

#ifdef Q_OS_UNIX
// The save as the user nobody, in a process of its own: the picture comes on
// its input as a PNG.
QMap<QString, TestSupport::ChildWork::Work> childWorks()
{
    return {
        {QStringLiteral("save"),
         [](const QStringList& arguments, const QByteArray& png) {
             try {
                 SavePicture(QImage::fromData(png, "PNG"), arguments.value(0));
                 return QByteArray("saved");
             } catch (const PictureError& error) {
                 return error.reason().toUtf8();
             }
         }},
    };
}
#endif

int main(int argc, char* argv[])
{
#ifdef Q_OS_UNIX
    if (const std::optional<int> status = TestSupport::ChildWork::runIfAsked(argc, argv, childWorks()))
        return *status;
#endif
    QCoreApplication application(argc, argv);
    PictureFilesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "PictureFilesTest.moc"
