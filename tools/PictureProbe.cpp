// Loads every file named on the command line as the program would and prints
// what came of it, for exploring how the loader takes damaged or unusual files.
//
//   picture-probe [--jpeg-reader] [--box WxH] FILE...
//
// --jpeg-reader reads the files with readJpeg directly, which the loader does not
// use yet; --box sets the size the picture is wanted at (55x59 by default).
#include "platform/ImageFiles.h"
#include "platform/JpegReader.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

QImage readWithJpegReader(const QString& path, QSize box)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
    const qint64 size = file.size();
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    if (!data)
        throw PictureError(QStringLiteral("The file cannot be read."));
    return readJpeg(QByteArrayView(data, size), box).image;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bool jpegReader = false;
    QSize box(55, 59);
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--jpeg-reader") == 0) {
            jpegReader = true;
            continue;
        }
        if (std::strcmp(argv[i], "--box") == 0 && i + 1 < argc) {
            int width = 0;
            int height = 0;
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) == 2)
                box = QSize(width, height);
            continue;
        }
        const QString path = QString::fromLocal8Bit(argv[i]);
        try {
            const QImage image = jpegReader ? readWithJpegReader(path, box) : LoadPicture(path, box);
            std::printf("ok\t%dx%d\t%s\n", image.width(), image.height(), argv[i]);
        } catch (const PictureError& error) {
            ++failures;
            std::printf("refused\t%s\t%s\n", qPrintable(error.reason()), argv[i]);
        }
    }
    return failures > 0 ? 1 : 0;
}
