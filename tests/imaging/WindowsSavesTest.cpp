#include "imaging/PictureError.h"
#include "imaging/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

// The ways Windows refuses or allows a save that Unix knows nothing of: a file
// The Sims Transmogrifier or a viewer still holds open, the read-only mark,
// names outside the code page and paths beyond the old 260-character limit.
class WindowsSavesTest : public QObject
{
    Q_OBJECT

private slots:
    void aFileAnotherProgramHoldsIsLeftWhole_data();
    void aFileAnotherProgramHoldsIsLeftWhole();
    void aReadOnlyFileIsRefusedAndKept();
    void namesAndPathsWindowsAllowAreSaved_data();
    void namesAndPathsWindowsAllowAreSaved();
};

namespace {

QImage filled(QRgb colour)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The save must fail with the system's reason, naming the file.
void checkRefused(const QString& path)
{
    try {
        SavePicture(filled(qRgb(200, 20, 20)), path);
        QFAIL("the save reported success");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().startsWith(QStringLiteral("The file cannot be written: ")),
                 qPrintable(error.reason()));
        QVERIFY2(error.reason().size() > QStringLiteral("The file cannot be written: .").size(),
                 "the reason is empty");
        QCOMPARE(error.fileName(), path);
    }
}

// ... and keep the old picture as it was, with no half-written file beside it.
void checkKept(const QString& path, const QByteArray& before)
{
    QCOMPARE(contents(path), before);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});
}

} // namespace

void WindowsSavesTest::aFileAnotherProgramHoldsIsLeftWhole_data()
{
    QTest::addColumn<DWORD>("sharing");
    QTest::newRow("held with no sharing") << DWORD(0);
    QTest::newRow("held open for reading, as a viewer holds it") << DWORD(FILE_SHARE_READ);
    QTest::newRow("held for reading and writing, as Qt programs hold it")
        << DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE);
}

void WindowsSavesTest::aFileAnotherProgramHoldsIsLeftWhole()
{
    QFETCH(DWORD, sharing);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Flowers_large_front_p.bmp"));
    SavePicture(filled(qRgb(10, 10, 10)), path);

    const QByteArray before = contents(path);
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    HANDLE held = CreateFileW(native.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    checkRefused(path);
    CloseHandle(held);
    checkKept(path, before);
    if (QTest::currentTestFailed())
        return;

    // Once the other program lets go, the same save goes through.
    SavePicture(filled(qRgb(200, 20, 20)), path);
    QCOMPARE(LoadPicture(path).pixel(0, 0), qRgb(200, 20, 20));
}

void WindowsSavesTest::aReadOnlyFileIsRefusedAndKept()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Flowers_large_front_p.bmp"));
    SavePicture(filled(qRgb(10, 10, 10)), path);
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const QByteArray before = contents(path);
    QVERIFY(SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_READONLY));

    checkRefused(path);
    checkKept(path, before);
    QVERIFY(GetFileAttributesW(native.c_str()) & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL);
}

void WindowsSavesTest::namesAndPathsWindowsAllowAreSaved_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("letters outside the code page")
        << QString() << QStringLiteral("Gemälde für Ω Łódź 絵.bmp");
    // Folders deep enough that the whole path passes 260 characters.
    QString deep;
    while (deep.size() < 300)
        deep += QStringLiteral("a folder far down the tree/");
    QTest::newRow("a path longer than 260 characters") << deep << QStringLiteral("Vegas2_large_p.bmp");
}

void WindowsSavesTest::namesAndPathsWindowsAllowAreSaved()
{
    QFETCH(QString, folderName);
    QFETCH(QString, fileName);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(folderName);
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(fileName);

    SavePicture(filled(qRgb(10, 10, 10)), path);
    SavePicture(filled(qRgb(200, 20, 20)), path); // and over itself, through the rename
    QCOMPARE(LoadPicture(path).pixel(5, 3), qRgb(200, 20, 20));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
}

QTEST_GUILESS_MAIN(WindowsSavesTest)
#include "WindowsSavesTest.moc"
