#include "ui/windows/ObjectFiles.h"

#include "ui/windows/PaintingEditorWindow.h"

#include "painting/ObjectTemplate.h"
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
    // Its sprites lie beside it, as the outside tool exported them.
    const QDir folder = QFileInfo(fileName).absoluteDir();
    QStringList missing;
    for (int d = 0; d < int(object->object().sprites.size()); ++d) {
        const QString sprite = folder.filePath(object->object().sprites[size_t(d)].file);
        if (QFileInfo(sprite).isFile())
            editor->openSpriteFile(d, sprite);
        else
            missing << object->object().sprites[size_t(d)].file;
    }
    if (!missing.isEmpty() && registry.services().showError)
        registry.services().showError(
            editor,
            QStringLiteral("The object's sprite \"%1\" is not beside its file, in \"%2\": the painting "
                           "is shown on a blank sprite.\n\nOpen the sprite you exported with Open "
                           "Sprite... in the painting's right-click menu.")
                .arg(missing.join(QStringLiteral("\", \"")), QDir::toNativeSeparators(folder.path())));
    return editor;
}

QString filter()
{
    return QStringLiteral("Easelcraft Objects (*.json)|*.json|");
}

} // namespace ObjectFiles
