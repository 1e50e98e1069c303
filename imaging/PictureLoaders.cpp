#include "imaging/PictureLoader.h"

#include "imaging/PictureError.h"

#include <QString>

#include <algorithm>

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
    const QByteArrayView head = file.first(std::min(file.size(), PictureLoader::recognitionBytes));
    for (const PictureLoader* loader : loaders)
        if (loader->recognises(head))
            return loader;
    return nullptr;
}

const PictureLoader& pictureLoaderOrRefuse(QByteArrayView file)
{
    if (const PictureLoader* loader = pictureLoaderFor(file))
        return *loader;
    throw PictureError(QStringLiteral("The file is not a picture that this program can open (BMP, GIF, JPEG, "
                                      "PNG, WebP, TIFF, HEIC or AVIF)."));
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
