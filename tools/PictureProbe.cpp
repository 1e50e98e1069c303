// Loads every file named on the command line as Open Image does and prints what
// came of it, for exploring how the loader takes damaged or unusual files and for
// timing it beside other tools.
//
//   picture-probe [--box WxH] FILE...
//
// --box sets the size the picture is wanted at (55x59 by default): the loader
// decodes no more of a photo than that size needs.
#include "imaging/PictureFiles.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QSize box(55, 59);
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--box") == 0 && i + 1 < argc) {
            int width = 0;
            int height = 0;
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) == 2)
                box = QSize(width, height);
            continue;
        }
        const QString path = QString::fromLocal8Bit(argv[i]);
        try {
            const QImage image = LoadPicture(path, box);
            std::printf("ok\t%dx%d\t%s\n", image.width(), image.height(), argv[i]);
        } catch (const PictureError& error) {
            ++failures;
            std::printf("refused\t%s\t%s\n", qPrintable(error.reason()), argv[i]);
        }
    }
    return failures > 0 ? 1 : 0;
}
