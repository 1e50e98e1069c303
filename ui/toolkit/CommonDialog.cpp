#include "ui/toolkit/CommonDialog.h"

#include "ui/toolkit/NameOnlyIconProvider.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QStringList>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {

// The most patterns any entry of a filter in Qt's form lists.
qsizetype longestPatternList(const QString& nameFilter)
{
    qsizetype longest = 0;
    for (const QString& entry : nameFilter.split(QStringLiteral(";;"))) {
        const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
        const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
        if (open >= 0 && close > open)
            longest = std::max(
                longest,
                entry.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    }
    return longest;
}

} // namespace

CommonDialog::CommonDialog(QWidget* parent, FileDialogPrompt prompt)
    : m_parent(parent), m_prompt(prompt ? std::move(prompt) : qtPrompt())
{}

void CommonDialog::ShowOpen()
{
    if (!show(FileDialogRequest::Mode::Open) && CancelError)
        throw DialogCancelled();
}

void CommonDialog::ShowSave()
{
    if (!show(FileDialogRequest::Mode::Save) && CancelError)
        throw DialogCancelled();
}

bool CommonDialog::show(FileDialogRequest::Mode mode)
{
    const std::optional<QString> chosen =
        m_prompt({mode, FileName, InitDir, qtNameFilter(Filter), m_parent, DialogTitle});
    if (!chosen || chosen->isEmpty())
        return false;
    FileName = *chosen;
    return true;
}

QString CommonDialog::qtNameFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the last parentheses, so a description that
        // already shows them in its own text ("BMP (*.bmp)") gives them up.
        QString description = parts[i].trimmed();
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            description = description.left(description.lastIndexOf(QLatin1Char('('))).trimmed();
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (patterns.isEmpty())
            continue;
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

void CommonDialog::configure(QFileDialog& dialog, const FileDialogRequest& request,
                             QAbstractFileIconProvider* icons)
{
    const bool saving = request.mode == FileDialogRequest::Mode::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(QString());
    dialog.setViewMode(QFileDialog::Detail);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (icons)
        dialog.setIconProvider(icons);
    // Qt's own dialog gives its columns fixed widths and cuts the dates short: the
    // name takes the room that is left, the others what they need.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.resize(defaultSize);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.nameFilter.isEmpty()) {
        // Thirty patterns after "Image Files" run far past the end of the type box
        // and say nothing a player needs; a short list ("BMP (*.bmp)") stays as a hint.
        dialog.setOption(QFileDialog::HideNameFilterDetails, longestPatternList(request.nameFilter) > 4);
        dialog.setNameFilter(request.nameFilter);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
}

FileDialogPrompt CommonDialog::qtPrompt(std::shared_ptr<QSettings> settings)
{
    const QString sizeKey = QStringLiteral("dialogs/fileDialogSize");
    auto lastSize = std::make_shared<QSize>();
    return [settings, sizeKey, lastSize](const FileDialogRequest& request) -> std::optional<QString> {
        NameOnlyIconProvider icons; // outlives the dialog that uses it
        QFileDialog dialog(request.parent);
        configure(dialog, request, &icons);
        const QSize remembered = settings ? settings->value(sizeKey).toSize() : *lastSize;
        if (!remembered.isEmpty())
            dialog.resize(remembered);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        *lastSize = dialog.size();
        if (settings)
            settings->setValue(sizeKey, dialog.size());
        if (!accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
}
