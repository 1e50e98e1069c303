#include "tests/support/TestSupport.h"

#include "imaging/FileGuard.h"
#include "imaging/PictureError.h"
#include "imaging/PictureSaves.h"
#include "imaging/ShownNames.h"
#include "imaging/bmp/BmpWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

// Pipes, devices, sockets, links and users are made as Unix makes them: the
// tests that need them are skipped elsewhere.
#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

QImage filled(QRgb colour)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The pictures a save of several writes, one colour each.
QImage nth(qsizetype i)
{
    return filled(qRgb(int(40 * i) % 256, 120, 200));
}

// Saves nth(i) to each file, together; the reason it failed and the file it
// names, or nothing when all were saved.
std::optional<QString> saveTogether(const QStringList& files,
                                    PictureSaves::ThreadStart start = PictureSaves::startThread)
{
    try {
        PictureSaves saves(std::move(start));
        for (qsizetype i = 0; i < files.size(); ++i)
            saves.write(nth(i), files[i]);
        saves.commit();
        return std::nullopt;
    } catch (const PictureError& error) {
        return error.fileName() + QStringLiteral(": ") + error.reason();
    }
}

#ifdef Q_OS_UNIX
mode_t typeOf(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

ino_t inodeOf(const QString& path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A socket bound to the path, as a program listening there makes it.
bool makeSocket(const QString& path)
{
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (listening < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    qstrcpy(address.sun_path, name.constData());
    const bool bound = ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(listening);
    return bound;
}
#endif

} // namespace

// Files from outside, as the guards of FileGuard.h let them be read and
// written, and saves of several files together.
class FileGuardTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyAPlainFileIsOpenedToRead_data();
    void onlyAPlainFileIsOpenedToRead();
    void aLinkNamedAsATargetIsReplacedNotWrittenThrough_data();
    void aLinkNamedAsATargetIsReplacedNotWrittenThrough();
    void aFileInAFolderThatTakesNoNewFileIsWrittenOnlyWithTheRest_data();
    void aFileInAFolderThatTakesNoNewFileIsWrittenOnlyWithTheRest();
    void savesEndWithoutAThreadToSpare_data();
    void savesEndWithoutAThreadToSpare();
    void namesAreShownAsText_data();
    void namesAreShownAsText();
};

// What a name stands for when it is opened to be read.
enum class ReadSetup
{
    PlainFile,
    LinkToPlainFile,
    Missing,
    Folder,
    Pipe, // a named pipe no one writes to: opening it to read blocks for good
    LinkToPipe,
    Device,
    Socket
};

void FileGuardTest::onlyAPlainFileIsOpenedToRead_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("refusal"); // empty: opened, and its bytes read
    const QString notAFile = QStringLiteral("This is not a file but a device, a pipe or a socket.");
    QTest::newRow("a plain file") << int(ReadSetup::PlainFile) << QString();
    QTest::newRow("a link to a plain file") << int(ReadSetup::LinkToPlainFile) << QString();
    QTest::newRow("nothing") << int(ReadSetup::Missing) << "The file does not exist.";
    QTest::newRow("a folder") << int(ReadSetup::Folder) << "This is a folder, not a file.";
    QTest::newRow("a named pipe no one writes to") << int(ReadSetup::Pipe) << notAFile;
    QTest::newRow("a link to a named pipe") << int(ReadSetup::LinkToPipe) << notAFile;
    QTest::newRow("a link to an endless device") << int(ReadSetup::Device) << notAFile;
    QTest::newRow("a socket") << int(ReadSetup::Socket) << notAFile;
}

void FileGuardTest::onlyAPlainFileIsOpenedToRead()
{
    QFETCH(int, setup);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Flowers_large_front_p.bmp"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QByteArray bytes = "BM and the rest of a sprite";
    switch (ReadSetup(setup)) {
    case ReadSetup::PlainFile:
        QVERIFY(writeFile(path, bytes));
        break;
    case ReadSetup::Missing:
        break;
    case ReadSetup::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
#ifdef Q_OS_UNIX
    case ReadSetup::LinkToPlainFile:
        QVERIFY(writeFile(elsewhere, bytes) && QFile::link(elsewhere, path));
        break;
    case ReadSetup::Pipe:
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        break;
    case ReadSetup::LinkToPipe:
        QVERIFY(mkfifo(QFile::encodeName(elsewhere).constData(), 0600) == 0 && QFile::link(elsewhere, path));
        break;
    case ReadSetup::Device:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case ReadSetup::Socket:
        QVERIFY(makeSocket(path));
        break;
#else
    default:
        QSKIP("links, pipes, devices and sockets are made here as Unix makes them");
#endif
    }
    try {
        const std::unique_ptr<QFile> file = FileGuard::openToRead(path);
        QVERIFY2(refusal.isEmpty(), "it was opened");
        QCOMPARE(file->readAll(), bytes);
    } catch (const PictureError& error) {
        QCOMPARE(error.reason(), refusal);
    }
}

// What stands where a picture is saved.
enum class WriteSetup
{
    LinkToAFileElsewhere,   // the file it leads to must stay as it was
    DanglingLink,           // the file it leads to must not be made
    LinkToTheOtherTarget,   // tile-2 -> tile-1, both saved together
    DanglingLinkToTheOther, // tile-2 -> tile-1, which is not there yet
    LinkToAFolder,          // replacing it would hide the folder
    LinkToADevice,          // a link to /dev/null, as /dev/stdout is one: left as it is
    LinkToAPipe,            // a pipe elsewhere, as a shell's /proc/self/fd/1 is
    Pipe,
    Device
};

void FileGuardTest::aLinkNamedAsATargetIsReplacedNotWrittenThrough_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("refusal"); // how the reason begins; empty: every picture saved
    QTest::newRow("a link to a file elsewhere") << int(WriteSetup::LinkToAFileElsewhere) << QString();
    QTest::newRow("a link to a file not there") << int(WriteSetup::DanglingLink) << QString();
    QTest::newRow("tile-2 a link to tile-1, both saved")
        << int(WriteSetup::LinkToTheOtherTarget) << QString();
    QTest::newRow("tile-2 a link to tile-1, not there yet, both saved")
        << int(WriteSetup::DanglingLinkToTheOther) << QString();
    QTest::newRow("a link to a device")
        << int(WriteSetup::LinkToADevice) << "A device, a pipe or a socket of that name";
    QTest::newRow("a link to a pipe")
        << int(WriteSetup::LinkToAPipe) << "A device, a pipe or a socket of that name";
    QTest::newRow("a link to a folder")
        << int(WriteSetup::LinkToAFolder) << "A folder of that name is in the way.";
    QTest::newRow("a named pipe") << int(WriteSetup::Pipe) << "A device, a pipe or a socket of that name";
    QTest::newRow("a device") << int(WriteSetup::Device) << "A device, a pipe or a socket of that name";
}

// The second target is the one in the way; the first, tile-1, is a plain name.
void FileGuardTest::aLinkNamedAsATargetIsReplacedNotWrittenThrough()
{
#ifndef Q_OS_UNIX
    QSKIP("links, pipes and devices are made here as Unix makes them");
#else
    QFETCH(int, setup);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(out) && QDir().mkdir(elsewhere));
    const QString first = QDir(out).filePath(QStringLiteral("tile-1_large_front_p.bmp"));
    const QString second = QDir(out).filePath(QStringLiteral("tile-2_large_front_p.bmp"));
    const QString victim = QDir(elsewhere).filePath(QStringLiteral("shadow"));
    const QByteArray victimBytes = "root:x:0:0";
    switch (WriteSetup(setup)) {
    case WriteSetup::LinkToAFileElsewhere:
        QVERIFY(writeFile(victim, victimBytes) && QFile::link(victim, second));
        break;
    case WriteSetup::DanglingLink:
        QVERIFY(QFile::link(victim, second));
        break;
    case WriteSetup::LinkToTheOtherTarget:
        QVERIFY(writeFile(first, "the sprite the outside tool exported"));
        QVERIFY(QFile::link(QStringLiteral("tile-1_large_front_p.bmp"), second));
        break;
    case WriteSetup::DanglingLinkToTheOther:
        QVERIFY(QFile::link(QStringLiteral("tile-1_large_front_p.bmp"), second));
        break;
    case WriteSetup::LinkToAFolder:
        QVERIFY(QFile::link(elsewhere, second));
        break;
    case WriteSetup::LinkToADevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), second));
        break;
    case WriteSetup::LinkToAPipe:
        QVERIFY(mkfifo(QFile::encodeName(victim).constData(), 0600) == 0 && QFile::link(victim, second));
        break;
    case WriteSetup::Pipe:
        QVERIFY(mkfifo(QFile::encodeName(second).constData(), 0600) == 0);
        break;
    case WriteSetup::Device:
        // A device like /dev/null, made here so that a failing test harms nothing.
        if (mknod(QFile::encodeName(second).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("a device can be made by the superuser alone");
        break;
    }
    const mode_t secondBefore = typeOf(second);
    const QByteArray firstBefore = readFile(first);

    const std::optional<QString> failure = saveTogether({first, second});

    if (!refusal.isEmpty()) {
        QVERIFY2(failure, "the pictures were saved");
        QVERIFY2(failure->startsWith(second + QStringLiteral(": ") + refusal), qPrintable(*failure));
        QCOMPARE(typeOf(second), secondBefore);
        QCOMPARE(readFile(first), firstBefore);
    } else {
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        // Each picture under its own name, in a file of its own.
        QCOMPARE(readFile(first), encodeBmp24(nth(0)));
        QCOMPARE(readFile(second), encodeBmp24(nth(1)));
        QCOMPARE(typeOf(second), mode_t(S_IFREG));
    }
    // Whatever a link led to is as it was, or still not there.
    const bool victimThere =
        WriteSetup(setup) == WriteSetup::LinkToAFileElsewhere || WriteSetup(setup) == WriteSetup::LinkToAPipe;
    if (WriteSetup(setup) == WriteSetup::LinkToAFileElsewhere)
        QCOMPARE(readFile(victim), victimBytes);
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), victimThere ? 1 : 0);
#endif
}

// The second file of a save whose first lies in a folder that takes no new file.
enum class Second
{
    Writable,       // both are saved
    Unwritable,     // its folder is not there: neither is saved
    LinkInTheFolder // a link beside the first: nothing may take its place
};

void FileGuardTest::aFileInAFolderThatTakesNoNewFileIsWrittenOnlyWithTheRest_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("refusal"); // how the reason begins; empty: both saved
    QTest::newRow("the other file can be written: both are") << int(Second::Writable) << QString();
    QTest::newRow("the other file cannot be written: neither is")
        << int(Second::Unwritable) << "The file cannot be written";
    QTest::newRow("the other file a link in the same folder: neither is")
        << int(Second::LinkInTheFolder)
        << "The file cannot be written: it is a link, and its folder takes no new file to put in its place";
}

// The outside tool may export into a folder the player may not add files to,
// its sprites still writable: such a sprite is written where it stands, and so
// only once every other file is ready to take its name.
void FileGuardTest::aFileInAFolderThatTakesNoNewFileIsWrittenOnlyWithTheRest()
{
#ifndef Q_OS_UNIX
    QSKIP("a folder is closed to new files here as Unix does it, by its permissions");
#else
    QFETCH(int, second);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(locked));
    const QString first = QDir(locked).filePath(QStringLiteral("tile-1_large_front_p.bmp"));
    const QString victim = dir.filePath(QStringLiteral("elsewhere"));
    const QString other = Second(second) == Second::Writable
                              ? dir.filePath(QStringLiteral("tile-2_large_front_p.bmp"))
                          : Second(second) == Second::Unwritable
                              ? dir.filePath(QStringLiteral("gone/tile-2_large_front_p.bmp"))
                              : QDir(locked).filePath(QStringLiteral("tile-2_large_front_p.bmp"));
    const QByteArray old = "the sprite the outside tool exported";
    QVERIFY(writeFile(first, old));
    if (Second(second) == Second::LinkInTheFolder) {
        QVERIFY(writeFile(victim, old));
        QFile::setPermissions(victim,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        QVERIFY(QFile::link(victim, other));
    }
    const ino_t before = inodeOf(first);
    const QFileDevice::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QFile::setPermissions(dir.path(), everyone);
    QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    // The superuser adds files anywhere: the save then runs as the user nobody.
    QByteArray answer;
    if (geteuid() == 0) {
        answer = TestSupport::ChildWork::asNobody(QStringLiteral("save together"), {first, other});
    } else {
        const std::optional<QString> failure = saveTogether({first, other});
        answer = failure ? failure->toUtf8() : QByteArray("saved");
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (refusal.isEmpty()) {
        QCOMPARE(answer, QByteArray("saved"));
        QCOMPARE(readFile(first), encodeBmp24(nth(0)));
        QCOMPARE(readFile(other), encodeBmp24(nth(1)));
    } else {
        QVERIFY2(answer.startsWith((other + QStringLiteral(": ") + refusal).toUtf8()), answer.constData());
        QCOMPARE(readFile(first), old);
    }
    // Written where it stands, never replaced: the folder takes no new file.
    QCOMPARE(inodeOf(first), before);
    if (Second(second) == Second::LinkInTheFolder) {
        QCOMPARE(readFile(victim), old);
        QCOMPARE(typeOf(other), mode_t(S_IFLNK));
    }
#endif
}

void FileGuardTest::savesEndWithoutAThreadToSpare_data()
{
    QTest::addColumn<int>("threads"); // how many start before the system gives no more
    QTest::newRow("no thread at all") << 0;
    QTest::newRow("one thread, then none") << 1;
}

// With the process limit reached, a thread cannot be started: the saves wait on
// the calling thread instead, and every picture is saved.
void FileGuardTest::savesEndWithoutAThreadToSpare()
{
    QFETCH(int, threads);
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files << dir.filePath(QStringLiteral("sprite-%1.bmp").arg(i));
    std::atomic<int> started = 0;
    int refused = 0;
    const auto start = [&](std::function<void()> work) {
        if (started >= threads) {
            ++refused;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        ++started;
        return std::jthread(std::move(work));
    };
    const std::optional<QString> failure = saveTogether(files, start);
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    for (qsizetype i = 0; i < files.size(); ++i)
        QCOMPARE(readFile(files[i]), encodeBmp24(nth(i)));
#ifdef Q_OS_UNIX
    // The saves asked for a thread for every file but the first.
    QCOMPARE(started + refused, int(files.size()) - 1);
    QVERIFY(refused > 0);
#endif
}

void FileGuardTest::namesAreShownAsText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a plain name") << "Flowers_large_front_p.bmp"
                                  << "Flowers_large_front_p.bmp";
    QTest::newRow("letters of any script") << QStringLiteral("Été – Ærø – שלום – مرحبا – 東京.bmp")
                                           << QStringLiteral("Été – Ærø – שלום – مرحبا – 東京.bmp");
    QTest::newRow("a joiner that a script needs kept")
        << QStringLiteral("\u0645\u200D\u0631.bmp") << QStringLiteral("\u0645\u200D\u0631.bmp");
    QTest::newRow("an escape sequence that clears the terminal")
        << QStringLiteral("\x1b[2Jsprite.bmp") << QStringLiteral("\\x1B[2Jsprite.bmp");
    QTest::newRow("a line break that starts a false message")
        << QStringLiteral("a.bmp\nall saved") << QStringLiteral("a.bmp\\x0Aall saved");
    QTest::newRow("a C1 control that some terminals obey")
        << QStringLiteral("a\u009B31m.bmp") << QStringLiteral("a\\x9B31m.bmp");
    QTest::newRow("a right-to-left override")
        << QStringLiteral("photo\u202Egpj.exe") << QStringLiteral("photo\\u202Egpj.exe");
    QTest::newRow("an isolate and a mark")
        << QStringLiteral("\u2067a\u200Fb\u2069") << QStringLiteral("\\u2067a\\u200Fb\\u2069");
}

void FileGuardTest::namesAreShownAsText()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(ShownNames::printable(name), shown);
    QCOMPARE(ShownNames::native(QStringLiteral("export/") + name),
             QDir::toNativeSeparators(QStringLiteral("export/")) + shown);
    // Shown twice, as a message that quotes another does: no change.
    QCOMPARE(ShownNames::printable(shown), shown);
}

#ifdef Q_OS_UNIX
// The save as the user nobody, in a process of its own.
QMap<QString, TestSupport::ChildWork::Work> childWorks()
{
    return {
        {QStringLiteral("save together"),
         [](const QStringList& files, const QByteArray&) {
             const std::optional<QString> failure = saveTogether(files);
             return failure ? failure->toUtf8() : QByteArray("saved");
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
    FileGuardTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "FileGuardTest.moc"
