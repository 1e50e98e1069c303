#pragma once

#include <QAbstractFileIconProvider>

// Icons and type names for the file dialogs chosen from a file's name alone.
// Qt's own provider may read a file's first bytes to tell its type, and some
// files never answer a read: /proc/kmsg, a named pipe. Listing a folder that
// holds one would then freeze the dialog, and with it the whole program.
class NameOnlyIconProvider : public QAbstractFileIconProvider
{
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
