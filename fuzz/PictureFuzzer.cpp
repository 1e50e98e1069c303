// libFuzzer's entry into the loader: the input's bytes are opened as Open Image
// opens a file (FuzzInput.h says how the first byte picks the box), and the
// picture is stretched into its source box. Besides the sanitizers' findings, a
// broken promise of the loader is a finding too: a picture that comes back null
// or in another format, and a refusal without a sentence a user can read.
#include "fuzz/FuzzInput.h"

#include "imaging/PictureFiles.h"
#include "imaging/jpeg/JpegReducedDecoder.h"
#include "painting/PaintingSession.h"
#include "painting/PictureImage.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void brokenPromise(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "PictureFuzzer: %s %s\n", what, qPrintable(detail));
    std::abort();
}

bool readable(const QString& reason)
{
    return reason.size() > 10 && reason.front().isUpper() && reason.endsWith(QLatin1Char('.'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt finds its image plugins as the programs do, through an application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzInput input =
        FuzzInput::split(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // A JPEG's scan read in parts however small, as a large photo's is on every
    // core; what it gives is checked by the tests against libjpeg-turbo.
    if (input.file.startsWith("\xFF\xD8")) {
        try {
            decodeJpegAtEighth(input.file, JpegScanSplit{16, 4});
        } catch (const PictureError& error) {
            if (!readable(error.reason()))
                brokenPromise("the reduced decoder refused without a readable reason:", error.reason());
        }
    }
    QImage picture;
    try {
        picture = decodePicture(input.file, input.atLeast);
    } catch (const PictureError& error) {
        if (!readable(error.reason()))
            brokenPromise("refused without a readable reason:", error.reason());
        return 0;
    }
    if (picture.isNull())
        brokenPromise("a null picture came back without a refusal");
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        brokenPromise("a picture came back in format", QString::number(int(picture.format())));
    PictureImage box(input.box, QImage(), PaintingSession::sourceBackColour);
    box.PaintPicture(picture);
    if (box.clientSize() != input.box || box.Image().format() != QImage::Format_RGB32)
        brokenPromise("the box lost its size or format after painting");
    return 0;
}
