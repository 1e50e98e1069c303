// Writes every built-in image into a folder (the repository's assets/), and
// optionally a contact sheet of them all, enlarged, to look at; or, with
// --icon-theme, the program's icon as PNGs for a freedesktop icon theme, which
// the build makes for installing and nobody commits.
//
//   easelcraft-assetgen ASSETS_FOLDER [--contact-sheet FILE.png]
//   easelcraft-assetgen --icon-theme THEME_FOLDER
#include "tools/assetgen/AssetGenerator.h"
#include "tools/assetgen/ThemeIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

QDir createdFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error(qPrintable(QStringLiteral("cannot create the folder %1").arg(path)));
    return QDir(path);
}

// THEME_FOLDER/NxN/apps/easelcraft.png, as the theme's index names its folders.
void writeThemeIcons(const QString& themeFolder)
{
    for (const int size : ThemeIcon::sizes()) {
        const QDir folder = createdFolder(QStringLiteral("%1/%2x%2/apps").arg(themeFolder).arg(size));
        const QString path = folder.filePath(QStringLiteral("easelcraft.png"));
        if (!ThemeIcon::draw(size).save(path, "PNG"))
            throw std::runtime_error(qPrintable(QStringLiteral("cannot write %1").arg(path)));
    }
    std::printf("%lld icons in %s\n", qlonglong(ThemeIcon::sizes().size()), qPrintable(themeFolder));
}

void writeAssets(const QStringList& arguments)
{
    QElapsedTimer timer;
    timer.start();
    const GeneratedAssets assets = generateAssets();
    const qint64 elapsed = timer.elapsed();
    const QDir folder = createdFolder(arguments.first());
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
}

} // namespace

int main(int argc, char* argv[])
{
    // Drawing needs no display: the generator runs headless, over SSH, in CI and
    // in the build.
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const bool iconTheme = arguments.size() == 2 && arguments.first() == QLatin1String("--icon-theme");
    if (arguments.isEmpty() || (!iconTheme && arguments.first().startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: easelcraft-assetgen ASSETS_FOLDER [--contact-sheet FILE.png]\n"
                             "       easelcraft-assetgen --icon-theme THEME_FOLDER\n");
        return 2;
    }
    try {
        if (iconTheme)
            writeThemeIcons(arguments[1]);
        else
            writeAssets(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "easelcraft-assetgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
