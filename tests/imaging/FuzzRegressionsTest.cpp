/*
 * Replays every input once kept from the fuzz target through the picture loader and checks each
 * outcome against its row in keptInputs. One test checks that the folder of kept files and the
 * table list the same files. The data-driven test splits each file the way the fuzz target does
 * and passes it to decodePicture. An input whose row has no refusal must open as an RGB32 or
 * ARGB32 picture. Any other input must raise a PictureError whose reason holds the row's phrase
 * and reads as one sentence.
 */
#include "fuzz/FuzzInput.h"

#include "imaging/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Every input the fuzz target once broke the loader with, kept after the fault
// was mended. Each is replayed as the fuzz target reads it (FuzzInput.h): the
// first byte picks the box, the rest is the file.
struct KeptInput
{
    // The test row's name, saying what the input once did to the loader.
    const char* row;
    const char* file;
    const char* refusal; // what the reason must say; nullptr: the picture opens
};

// Each file here must lie in keptFolder() and each file there must have a row, or
// everyKeptInputHasARow fails.
constexpr KeptInput keptInputs[] = {
    {"AVIF naming colour primaries libheif does not know: it leaked their description",
     "avif-unknown-colour-primaries.bin", nullptr},
    {"HEIC grid put together far larger than its picture: libheif allocated gigabytes",
     "heic-grid-larger-than-its-picture.bin", "this program opens pictures like it up to"},
    {"HEIC grid whose tile is an overlay far larger than the picture: libheif allocated gigabytes",
     "heic-grid-of-an-overlay-far-larger.bin", "this program opens pictures like it up to"},
    {"AVIF whose coded data comes out empty: libheif leaves dav1d's buffer unfreed (suppressed, a library's "
     "leak)",
     "avif-empty-coded-data.bin", "The picture is damaged or incomplete"},
    {"BMP whose row size times height overflows", "bmp-sides-whose-product-overflows.bin",
     "The picture is incomplete"},
    {"BMP whose profile names no known colour space", "bmp-profile-of-no-known-colour-space.bin", nullptr},
    {"PNG whose sides multiply past 64 bits: the row reader's size check overflowed",
     "png-sides-whose-product-overflows.bin", "its header is damaged"},
};

QString keptFolder()
{
    // EASELCRAFT_SOURCE_DIR must expand to a string literal, which joins the path at compile time.
    return QStringLiteral(EASELCRAFT_SOURCE_DIR "/tests/fuzz-regressions");
}

} // namespace

class FuzzRegressionsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyKeptInputHasARow();
    void keptInputsOpenOrAreRefusedWithAReason_data();
    void keptInputsOpenOrAreRefusedWithAReason();
};

void FuzzRegressionsTest::everyKeptInputHasARow()
{
    QStringList listed;
    for (const KeptInput& kept : keptInputs)
        listed << QLatin1String(kept.file);
    listed.sort();
    // Both lists are sorted by name, so only a file missing from either side or a duplicate makes
    // them differ.
    QCOMPARE(QDir(keptFolder()).entryList(QDir::Files, QDir::Name), listed);
}

void FuzzRegressionsTest::keptInputsOpenOrAreRefusedWithAReason_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal");
    for (const KeptInput& kept : keptInputs)
        QTest::newRow(kept.row) << QString::fromLatin1(kept.file)
                                << (kept.refusal ? QString::fromLatin1(kept.refusal) : QString());
}

void FuzzRegressionsTest::keptInputsOpenOrAreRefusedWithAReason()
{
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QFile kept(QDir(keptFolder()).filePath(file));
    QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(kept.errorString()));
    const QByteArray bytes = kept.readAll();
    const FuzzInput input = FuzzInput::split(bytes);

    QImage picture;
    QString reason;
    try {
        // Only PictureError is caught; any other exception escapes and fails the row.
        picture = decodePicture(input.file, input.atLeast);
    } catch (const PictureError& error) {
        reason = error.reason();
    }
    if (refusal.isEmpty()) {
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        QVERIFY(!picture.isNull());
        // What the loader promises every picture it opens.
        QVERIFY2(picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32,
                 qPrintable(QString::number(int(picture.format()))));
    } else {
        // Only a fragment is matched, so the rest of the reason's wording may change without
        // breaking the row.
        QVERIFY2(reason.contains(refusal), qPrintable(reason));
        QVERIFY2(reason.startsWith(QStringLiteral("The ")) && reason.endsWith(QLatin1Char('.')),
                 qPrintable(reason));
    }
}

QTEST_GUILESS_MAIN(FuzzRegressionsTest)
#include "FuzzRegressionsTest.moc"
