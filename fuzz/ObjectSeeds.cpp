// Writes the object fuzz target's starting inputs: objects of the game as the
// tests make them, for paintings of one view, two views and two tiles, with
// and without a resource map, and a small archive.
//
//   object-fuzz-seeds FOLDER
#include "painting/TemplateCatalogue.h"
#include "tests/support/painting/TemplateObject.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>

#include <cstdio>

namespace {

// Gives the value as four little-endian bytes, which is how the archive's numbers are written; 16
// becomes 10 00 00 00.
QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: object-fuzz-seeds FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder and any missing parents, since "." names the folder itself.
    folder.mkpath(QStringLiteral("."));
    // Ends the program with status 1 if a file cannot be opened or is written short.
    const auto write = [&folder](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName())), std::exit(1);
    };
    for (const char* caption : {"Warhol", "Admiral", "Castle 5", "Flowers"}) {
        // Uses the first template that carries the caption.
        const PaintingTemplate& record = *TemplateCatalogue::byCaption(QLatin1String(caption)).front();
        // Spaces become hyphens, so "Castle 5" is written as Castle-5.iff and
        // Castle-5-shared-no-map.iff.
        const QString stem = QString::fromLatin1(caption).replace(QLatin1Char(' '), QLatin1Char('-'));
        write(stem + QStringLiteral(".iff"), templateObject(record));
        TemplateObjectOptions options;
        options.resourceMap = false;
        options.sharedPalette = true;
        write(stem + QStringLiteral("-shared-no-map.iff"), templateObject(record, options));
    }
    const QByteArray object = templateObject(*TemplateCatalogue::byCaption(QStringLiteral("Warhol")).front());
    const QByteArray name("Warhol.iff");
    // The header is eight signature bytes and two numbers, 16 bytes in all, so 16 + object.size()
    // is where the list after the object begins. The 16 inside the list is where the object itself
    // starts. The object's size is given twice, and the name's length comes before the name.
    write(QStringLiteral("archive.far"), QByteArray("FAR!byAZ") + u32(1) + u32(quint32(16 + object.size())) + object +
                                             u32(1) + u32(quint32(object.size())) + u32(quint32(object.size())) +
                                             u32(16) + u32(quint32(name.size())) + name);
    return 0;
}
