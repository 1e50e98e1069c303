/*
 * Answers the file dialog's icon and type questions from a file's name and path alone, returning
 * one of three icons fetched once from the base provider.
 */
#include "ui/toolkit/NameOnlyIconProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

NameOnlyIconProvider::NameOnlyIconProvider()
    : m_folder(QFileIconProvider::icon(QAbstractFileIconProvider::Folder)),
      m_drive(QFileIconProvider::icon(QAbstractFileIconProvider::Drive)),
      m_file(QFileIconProvider::icon(QAbstractFileIconProvider::File))
{}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return m_drive;
    return info.isDir() ? m_folder : m_file;
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QStringLiteral("Folder");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // Matching by extension only; an unknown extension gives the default type, shown as "File".
    return type.isDefault() ? QStringLiteral("File") : type.comment();
}
