#include "painting/SpriteFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Something by this name: a file, or a folder, pipe or link that the reading
// refuses with its reason, rather than a sprite passed over without a word.
bool anything(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The zoom's word in the case the export wrote "large" in.
QString inCaseOf(const QString& written, Zoom zoom)
{
    const QString word = zoomWord(zoom);
    if (written == written.toUpper())
        return word.toUpper();
    if (written.front().isUpper())
        return word.front().toUpper() + word.mid(1);
    return word;
}

// The folder the export put the zoom's sprites into, beside the large sprite's
// folder, when that is named by its zoom; empty otherwise. In the form the
// large sprite's name was given in.
QString zoomFolder(const QString& largeFile, Zoom zoom)
{
    const QRegularExpression large(QStringLiteral("(?<![[:alpha:]])large(?![[:alpha:]])"),
                                   QRegularExpression::CaseInsensitiveOption);
    QString name = QFileInfo(largeFile).absoluteDir().dirName();
    QRegularExpressionMatch last;
    for (auto matches = large.globalMatch(name); matches.hasNext();)
        last = matches.next();
    if (!last.hasMatch())
        return {};
    name.replace(last.capturedStart(), last.capturedLength(), inCaseOf(last.captured(), zoom));
    return QDir::cleanPath(QFileInfo(largeFile).path() + QStringLiteral("/../") + name);
}

} // namespace

namespace SpriteFiles {

QString zoomName(const QString& largeFile, Zoom zoom)
{
    const QFileInfo info(largeFile);
    QString name = info.fileName();
    const qsizetype at = name.lastIndexOf(QLatin1String("_large_"), -1, Qt::CaseInsensitive);
    if (at < 0)
        return zoom == Zoom::Large ? largeFile : QString();
    name.replace(at + 1, 5, zoomWord(zoom));
    const QString folder = largeFile.left(largeFile.size() - info.fileName().size());
    return folder + name;
}

Export find(const QString& largeFile)
{
    Export sprites;
    QStringList& large = sprites.found[size_t(Zoom::Large)];
    if (anything(largeFile)) {
        large << largeFile;
    } else {
        const QFileInfo named(largeFile);
        const QDir top = named.dir();
        for (const QString& inside : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (const QString path = QDir(top.filePath(inside)).filePath(named.fileName()); anything(path))
                large << path;
    }
    if (large.size() != 1)
        return sprites;
    for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
        const QString beside = zoomName(large.first(), zoom);
        if (beside.isEmpty())
            continue;
        QStringList& found = sprites.found[size_t(zoom)];
        if (anything(beside))
            found << beside;
        if (const QString folder = zoomFolder(large.first(), zoom); !folder.isEmpty())
            if (const QString path = QDir(folder).filePath(QFileInfo(beside).fileName()); anything(path))
                found << path;
    }
    return sprites;
}

} // namespace SpriteFiles
