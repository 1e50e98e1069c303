// Loads every file named on the command line as the program would and prints
// what came of it, for exploring how the loader takes damaged or unusual files.
#include "platform/ImageFiles.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        try {
            const QImage image = LoadPicture(path, QSize(55, 59));
            std::printf("ok\t%dx%d\t%s\n", image.width(), image.height(), argv[i]);
        } catch (const PictureError& error) {
            ++failures;
            std::printf("refused\t%s\t%s\n", qPrintable(error.reason()), argv[i]);
        }
    }
    return failures > 0 ? 1 : 0;
}
