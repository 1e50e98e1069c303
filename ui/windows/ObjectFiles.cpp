/*
 * Opens object files into the program's windows and keeps a settings list of recently opened ones.
 * The program's own .json objects go to an editor, which then loads each sprite file found beside
 * the object. Game .iff and .far files go to the editor for a recognised painting, or to the
 * marking window otherwise, once an archive member is chosen where needed. The choosers ask
 * through the registry's choose service and return nothing when that service is absent or the
 * answer is out of range. Failures are reported through showError when that service is set.
 */
#include "ui/windows/ObjectFiles.h"

#include "ui/windows/ObjectMarkingWindow.h"
#include "ui/windows/PaintingEditorWindow.h"

#include "imaging/PictureError.h"
#include "imaging/ShownNames.h"
#include "painting/ObjectFrames.h"
#include "painting/ObjectPainting.h"
#include "painting/ObjectTemplate.h"
#include "painting/SpriteFiles.h"
#include "painting/SpriteKey.h"
#include "ui/toolkit/WindowRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// This settings key holds the recent list as a string list of absolute paths, newest first.
const QString recentKey = QStringLiteral("objects/recent");

// A frame's picture cut to what it draws, with a little of the key round it:
// the object, not the yellow, is what a player tells frames apart by.
QImage drawnPart(const QImage& sprite)
{
    // Grows a union of one-pixel rects over every non-key pixel, which gives the bounding box of
    // the drawn part. For example, drawn pixels from x 10 to 20 yield a copy from x 6 to 24 after
    // the 4-pixel margin, clipped to the sprite. A sprite made only of key pixels is returned
    // whole.
    QRect drawn;
    for (int y = 0; y < sprite.height(); ++y)
        for (int x = 0; x < sprite.width(); ++x)
            if (!SpriteKey::is(sprite.pixel(x, y)))
                drawn |= QRect(x, y, 1, 1);
    return drawn.isEmpty() ? sprite : sprite.copy(drawn.adjusted(-4, -4, 4, 4) & sprite.rect());
}

} // namespace

namespace ObjectFiles {

QStringList recent(const WindowRegistry& registry)
{
    const std::shared_ptr<QSettings>& settings = registry.services().settings;
    if (!settings)
        return {};
    QStringList files;
    // Files no longer on disk are left out of what is returned, though the settings still keep
    // them; at most remembered paths come back.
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
    // The path is stored in absolute form and moved to the front: with A, B, C remembered, opening
    // B gives B, A, C, and the list is then cut to remembered entries.
    const QString file = QFileInfo(fileName).absoluteFilePath();
    QStringList files = settings->value(recentKey).toStringList();
    files.removeAll(file);
    files.prepend(file);
    settings->setValue(recentKey, files.mid(0, remembered));
}

PaintingEditorWindow* open(WindowRegistry& registry, QWidget* asking, const QString& fileName)
{
    // The window from the game branch is cast, so a result that is not a PaintingEditorWindow
    // comes back as null.
    if (isGameObject(fileName))
        return qobject_cast<PaintingEditorWindow*>(openGameObject(registry, asking, fileName));
    std::shared_ptr<const ObjectTemplate> object;
    try {
        object = std::make_shared<const ObjectTemplate>(PaintingObject::read(fileName),
                                                        QFileInfo(fileName).absoluteFilePath());
    } catch (const ObjectError& error) {
        if (registry.services().showError)
            registry.services().showError(asking, QStringLiteral("The object file cannot be used.\n\n%1")
                                                      .arg(QDir::toNativeSeparators(error.reason())));
        // A file that cannot be read is neither remembered nor opened.
        return nullptr;
    }
    remember(registry, fileName);
    // This lookup runs before showObject, so the editor that comes back can be compared with one
    // that already existed under the record's window name.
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
        // Only matches at the large zoom count. Exactly one match loads into sprite slot d; none
        // or several leave the slot unloaded, and the names are gathered for the messages below.
        const QStringList found = SpriteFiles::find(folder.filePath(name)).at(Zoom::Large);
        if (found.size() == 1)
            editor->openSpriteFile(d, found.first());
        else if (found.isEmpty())
            missing << name;
        else
            twice << QStringLiteral("\"%1\" (%2)")
                         .arg(name, QDir::toNativeSeparators(found.join(QStringLiteral(", "))));
    }
    // Without a showError service, missing or duplicated sprites go unreported.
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
    // Both messages can appear, one after the other, each with the editor as parent.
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
    // Description and pattern pairs are separated by bars and end in a bar, so openFilter can
    // append more pairs after this one.
    return QStringLiteral("Easelcraft Objects (*.json)|*.json|");
}

QString openFilter()
{
    return QStringLiteral("All Objects (*.json *.iff *.far)|*.json;*.iff;*.far|") + filter() +
           QStringLiteral("The Sims Objects (*.iff *.far)|*.iff;*.far|");
}

bool isGameObject(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // The comparison ignores case, so a name ending in .IFF or .Far also counts as a game object.
    return suffix.compare(QLatin1String("iff"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("far"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> chooseArchiveObject(const WindowRegistry& registry, QWidget* asking,
                                           const QString& fileName)
{
    const QStringList objects = ObjectPainting::archiveObjects(fileName);
    // An archive without objects is an error, thrown so that the caller reports it like any
    // unreadable file; a single object is taken without asking.
    if (objects.isEmpty())
        throw PictureError(QStringLiteral("The archive holds no object file (.iff)."));
    if (objects.size() == 1)
        return objects.first();
    const auto& choose = registry.services().choose;
    if (!choose)
        return std::nullopt;
    Choice choice;
    choice.title = QStringLiteral("Open Object File");
    choice.question = QStringLiteral("\"%1\" holds %2 objects. Which one does the painting go into?")
                          .arg(ShownNames::printable(QFileInfo(fileName).fileName()))
                          .arg(objects.size());
    for (const QString& object : objects)
        choice.items.push_back({ShownNames::printable(object), {}});
    const std::optional<int> chosen = choose(asking, choice);
    // A cancelled or out-of-range answer gives nullopt, which the callers treat as opening
    // nothing.
    if (!chosen || *chosen < 0 || *chosen >= int(objects.size()))
        return std::nullopt;
    return objects[*chosen];
}

std::optional<ObjectPainting::Frame> chooseFrame(const WindowRegistry& registry, QWidget* asking,
                                                 const ObjectPainting& painting, const QString& question)
{
    const auto& choose = registry.services().choose;
    if (!choose)
        return std::nullopt;
    // Each candidate is offered by its printable file name and a picture cut to its drawn part, in
    // the order drawnLargeFrames gives.
    const std::vector<ObjectPainting::Frame> candidates = ObjectFrames::drawnLargeFrames(painting);
    Choice choice;
    choice.title = QStringLiteral("Choose the Sprite");
    choice.question = question;
    for (const ObjectPainting::Frame& frame : candidates)
        choice.items.push_back({ShownNames::printable(painting.object().fileName(frame.sprite, frame.frame)),
                                drawnPart(painting.picture(frame))});
    const std::optional<int> chosen = choose(asking, choice);
    if (!chosen || *chosen < 0 || *chosen >= int(candidates.size()))
        return std::nullopt;
    return candidates[size_t(*chosen)];
}

QWidget* openGameObject(WindowRegistry& registry, QWidget* asking, const QString& fileName)
{
    QString member;
    const PaintingTemplate* record = nullptr;
    try {
        // member stays empty unless the file is an archive and an object in it has been chosen.
        if (ObjectPainting::isArchive(fileName)) {
            const std::optional<QString> chosen = chooseArchiveObject(registry, asking, fileName);
            if (!chosen)
                return nullptr;
            member = *chosen;
        }
        // paintingOf gives null for an object that matches none of the program's paintings, which
        // leads to the marking branch below.
        record = ObjectFrames::paintingOf(ObjectPainting::open(fileName, member));
    } catch (const PictureError& error) {
        if (registry.services().showError)
            registry.services().showError(asking,
                                          QStringLiteral("The object file \"%1\" cannot be opened.\n\n%2")
                                              .arg(ShownNames::native(fileName), error.reason()));
        return nullptr;
    }
    // The file is remembered once it has opened, whichever window then takes it.
    remember(registry, fileName);
    if (!record) {
        // Another object than the program's paintings: its canvas is marked anew.
        ObjectMarkingWindow* marking = ObjectMarkingWindow::show(registry);
        // The file goes into the marking window at index 0, together with the archive member if
        // there is one.
        marking->openObjectFile(0, fileName, member);
        return marking;
    }
    PaintingEditorWindow* editor = PaintingEditorWindow::show(registry, *record);
    editor->openObject(fileName, member);
    return editor;
}

} // namespace ObjectFiles
