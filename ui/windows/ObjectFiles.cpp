#include "ui/windows/ObjectFiles.h"

#include "ui/windows/PaintingEditorWindow.h"

#include "painting/ObjectTemplate.h"
#include "painting/SpriteFiles.h"
#include "ui/toolkit/WindowRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString recentKey = QStringLiteral("objects/recent");

} // namespace

namespace ObjectFiles {

QStringList recent(const WindowRegistry& registry)
{
    const std::shared_ptr<QSettings>& settings = registry.services().settings;
    if (!settings)
        return {};
    QStringList files;
    for (const QString& file : settings->value(recentKey).toStringList())
        if (QFileInfo(file).isFile() && files.size() < remembered)
            files << file;
    return files;
}

void remember(const WindowRegistry& registry, const QString& fileName)
{
    const std::shared_ptr<QSettings>& settings = registry.services().settings;
    if (!settings)
        return;
    const QString file = QFileInfo(fileName).absoluteFilePath();
    QStringList files = settings->value(recentKey).toStringList();
    files.removeAll(file);
    files.prepend(file);
    settings->setValue(recentKey, files.mid(0, remembered));
}

PaintingEditorWindow* open(WindowRegistry& registry, QWidget* asking, const QString& fileName)
{
    std::shared_ptr<const ObjectTemplate> object;
    try {
        object = std::make_shared<const ObjectTemplate>(PaintingObject::read(fileName),
                                                        QFileInfo(fileName).absoluteFilePath());
    } catch (const ObjectError& error) {
        if (registry.services().showError)
            registry.services().showError(asking, QStringLiteral("The object file cannot be used.\n\n%1")
                                                      .arg(QDir::toNativeSeparators(error.reason())));
        return nullptr;
    }
    remember(registry, fileName);
    const PaintingEditorWindow* before =
        registry.find<PaintingEditorWindow>(QString::fromUtf8(object->record().WindowName));
    PaintingEditorWindow* editor = PaintingEditorWindow::showObject(registry, object);
    if (!editor || editor == before)
        return editor; // kept open by the player, or open already as they left it
    // Its sprites lie where the outside tool exported them: beside it, or in a
    // folder inside its folder.
    const QDir folder = QFileInfo(fileName).absoluteDir();
    QStringList missing, twice;
    for (int d = 0; d < int(object->object().sprites.size()); ++d) {
        const QString& name = object->object().sprites[size_t(d)].file;
        const QStringList found = SpriteFiles::find(folder.filePath(name)).at(Zoom::Large);
        if (found.size() == 1)
            editor->openSpriteFile(d, found.first());
        else if (found.isEmpty())
            missing << name;
        else
            twice << QStringLiteral("\"%1\" (%2)")
                         .arg(name, QDir::toNativeSeparators(found.join(QStringLiteral(", "))));
    }
    if (!registry.services().showError)
        return editor;
    if (!missing.isEmpty())
        registry.services().showError(
            editor,
            QStringLiteral(
                "The object's sprite \"%1\" is not beside its file, in \"%2\", nor in a "
                "folder inside it: the painting is shown on a blank sprite.\n\nOpen the sprite you "
                "exported with Open Sprite... in the painting's right-click menu.")
                .arg(missing.join(QStringLiteral("\", \"")), QDir::toNativeSeparators(folder.path())));
    if (!twice.isEmpty())
        registry.services().showError(
            editor, QStringLiteral("The object's sprite %1 is in more than one folder: the painting is shown "
                                   "on a blank sprite.\n\nOpen the one to paint onto with Open Sprite... in "
                                   "the painting's right-click menu.")
                        .arg(twice.join(QStringLiteral(", "))));
    return editor;
}

QString filter()
{
    return QStringLiteral("Easelcraft Objects (*.json)|*.json|");
}

} // namespace ObjectFiles
