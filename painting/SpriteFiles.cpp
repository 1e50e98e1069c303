#include "painting/SpriteFiles.h"

#include <QDir>
#include <QFileInfo>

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

QStringList findBeside(const QString& largeFile, Zoom zoom)
{
    const QString name = QFileInfo(zoomName(largeFile, zoom)).fileName();
    if (name.isEmpty())
        return {};
    const QDir own = QFileInfo(largeFile).absoluteDir();
    QStringList found;
    if (QFileInfo(own.filePath(name)).isFile())
        found << own.filePath(name);
    QDir parent = own;
    if (!parent.cdUp())
        return found;
    for (const QString& folder : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (const QString path = QDir(parent.filePath(folder)).filePath(name);
            QFileInfo(path).isFile() && QDir(parent.filePath(folder)) != own)
            found << path;
    return found;
}

QStringList findInExport(const QString& folder, const QString& fileName)
{
    const QDir top(folder);
    QStringList found;
    if (QFileInfo(top.filePath(fileName)).isFile())
        found << top.filePath(fileName);
    for (const QString& inside : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (const QString path = QDir(top.filePath(inside)).filePath(fileName); QFileInfo(path).isFile())
            found << path;
    return found;
}

} // namespace SpriteFiles
