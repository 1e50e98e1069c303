#include "imaging/PictureLoader.h"

#include <QString>

// Each format's row, defined in its folder.
extern const PictureLoader bmpLoader;
extern const PictureLoader gifLoader;
extern const PictureLoader jpegLoader;
extern const PictureLoader pngLoader;
extern const PictureLoader webpLoader;
extern const PictureLoader tiffLoader;
extern const PictureLoader heifLoader;
extern const PictureLoader avifLoader;

namespace {

// No two formats recognise the same bytes, so the order is only that of the
// open dialog's patterns.
constexpr const PictureLoader* loaders[] = {
    &bmpLoader, &gifLoader, &jpegLoader, &pngLoader, &webpLoader, &tiffLoader, &heifLoader, &avifLoader,
};

} // namespace

std::span<const PictureLoader* const> pictureLoaders()
{
    return loaders;
}

const PictureLoader* pictureLoaderFor(QByteArrayView file)
{
    for (const PictureLoader* loader : loaders)
        if (loader->recognises(file))
            return loader;
    return nullptr;
}

QStringList pictureFilePatterns()
{
    QStringList extensions;
    for (const PictureLoader* loader : loaders)
        extensions += QString::fromLatin1(loader->extensions).split(QLatin1Char(' '));
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // Cameras and Windows write HOLIDAY.JPG; here that is another name than holiday.jpg.
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension.toUpper();
#endif
    return patterns;
}
