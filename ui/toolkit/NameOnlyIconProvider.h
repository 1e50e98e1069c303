#pragma once

#include <QFileIconProvider>

// Icons and type names for the file dialogs chosen from a file's name alone.
// Qt's own provider may read a file's first bytes to tell its type, and some
// files never answer a read: /proc/kmsg, a named pipe. Listing a folder that
// holds one would then freeze the dialog, and with it the whole program.
//
// The icons are the style's own folder, drive and file, made once: a desktop
// theme may have none of the icons a file type names, and asking it again for
// every file each time a folder changes kept the dialog busy while it stood
// open, and showed no icon at all.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    NameOnlyIconProvider();

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QIcon m_folder;
    QIcon m_drive;
    QIcon m_file;
};
