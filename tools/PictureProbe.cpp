// Loads every file named on the command line as the program would and prints
// what came of it, for exploring how the loader takes damaged or unusual files.
// With --heif-reader first, HEIC and AVIF files go straight to readHeif, which the
// loader does not call yet, for timing it beside other tools.
#include "platform/HeifReader.h"
#include "platform/ImageFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool heifReader = argc > 1 && std::strcmp(argv[1], "--heif-reader") == 0;
    int failures = 0;
    for (int i = heifReader ? 2 : 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        try {
            QImage image;
            if (heifReader) {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    throw PictureError(
                        QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
                image = readHeif(file.readAll(), QSize(55, 59)).image;
            } else {
                image = LoadPicture(path, QSize(55, 59));
            }
            std::printf("ok\t%dx%d\t%s\n", image.width(), image.height(), argv[i]);
        } catch (const PictureError& error) {
            ++failures;
            std::printf("refused\t%s\t%s\n", qPrintable(error.reason()), argv[i]);
        }
    }
    return failures > 0 ? 1 : 0;
}
