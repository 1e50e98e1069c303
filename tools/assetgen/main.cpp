// Writes every built-in image into a folder (the repository's assets/), and
// optionally a contact sheet of them all, enlarged, to look at.
//
//   easelcraft-assetgen ASSETS_FOLDER [--contact-sheet FILE.png]
#include "AssetGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    // Drawing needs no display: the generator runs headless, over SSH and in CI.
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: easelcraft-assetgen ASSETS_FOLDER [--contact-sheet FILE.png]\n");
        return 2;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        const GeneratedAssets assets = generateAssets();
        const qint64 elapsed = timer.elapsed();
        const QDir folder(arguments.first());
        if (!folder.exists() && !QDir().mkpath(folder.path()))
            throw std::runtime_error("cannot create the assets folder");
        qint64 total = 0;
        for (const auto& [name, bytes] : assets.files) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                throw std::runtime_error(qPrintable(name + QStringLiteral(": ") + file.errorString()));
            total += bytes.size();
        }
        const int sheetAt = int(arguments.indexOf(QStringLiteral("--contact-sheet")));
        if (sheetAt > 0 && sheetAt + 1 < arguments.size())
            assets.contactSheet.save(arguments[sheetAt + 1], "PNG");
        std::printf("%zu files, %lld bytes, drawn in %lld ms\n", assets.files.size(), total, elapsed);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "easelcraft-assetgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
