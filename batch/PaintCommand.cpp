/*
 * Runs the command-line painter: reads the arguments, picks one command, runs it and returns an
 * exit status (Done, BadInput or WrongUsage). The commands are listing the catalogue, listing or
 * exporting an object's sprites, writing a template's object file, painting to BMP sprites, and
 * painting straight into an object file. run gathers the options into a Request, checks how they
 * combine and hands painting to paint or paintInto. paint goes through findExport, chooseZooms,
 * openImages, openSprites, createPainting and writeSprites in that order, and paintInto opens the
 * pictures before the object's frames. Results go to the out stream, while errors and notes go to
 * the err stream, each prefixed with the program name.
 */
#include "batch/PaintCommand.h"

#include "imaging/PictureError.h"
#include "imaging/PictureSaves.h"
#include "imaging/ShownNames.h"
#include "painting/ObjectFrames.h"
#include "painting/ObjectTemplate.h"
#include "painting/PaintingSession.h"
#include "painting/SpriteFiles.h"
#include "painting/TemplateCatalogue.h"
#include "painting/ZoomRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

const QString programName = QStringLiteral("easelcraft-paint");

// Prose for the text listing; a two-part layout reads "two tiles" or "two views" depending on
// ShowsOverlapNote.
QString layoutName(const PaintingTemplate& record)
{
    switch (record.Layout) {
    case LayoutKind::SingleFrame:
        return QStringLiteral("one frame");
    case LayoutKind::ThreeFrame:
        return QStringLiteral("three frames");
    case LayoutKind::TwoPart:
        return record.ShowsOverlapNote ? QStringLiteral("two tiles") : QStringLiteral("two views");
    }
    // Reached only for a layout value outside the listed cases, giving an empty column.
    return {};
}

// Fixed keys for the JSON listing, kept apart from layoutName's prose so scripts see one word per
// layout.
QString layoutKey(LayoutKind layout)
{
    switch (layout) {
    case LayoutKind::SingleFrame:
        return QStringLiteral("SingleFrame");
    case LayoutKind::ThreeFrame:
        return QStringLiteral("ThreeFrame");
    case LayoutKind::TwoPart:
        return QStringLiteral("TwoPart");
    }
    return {};
}

QString imageCount(int count)
{
    static const char* const words[] = {"no image", "one image", "two images", "three images"};
    // Zero to three become words and anything else a numeral: 2 gives "two images", 5 gives "5
    // images".
    return count >= 0 && count < 4 ? QLatin1String(words[count]) : QStringLiteral("%1 images").arg(count);
}

using ShownNames::native;

// Joins the paths, each shown through native, with commas, for messages that list several places
// at once.
QString nativeList(const QStringList& paths)
{
    QStringList shown;
    for (const QString& path : paths)
        shown << native(path);
    return shown.join(QStringLiteral(", "));
}

} // namespace

// Everything run learns from the arguments, handed whole to paint or paintInto.
struct PaintCommand::Request
{
    // Points either into the template catalogue or into the ObjectTemplate that run owns for an
    // --object file; both outlive every use, since paint and paintInto return before run does.
    const PaintingTemplate* record = nullptr;
    QStringList images;
    QString outputFolder;
    QString ontoFolder;
    bool clear = false;
    std::optional<bool> everyZoom; // --zooms all or large; by default, as the export has them
    QString objectFile;            // --object: a player's object instead of a template
    QString intoObject;            // --into: the game's object file to paint into
    QString archiveObject;         // --archive-object: which object of a FAR archive
    PaintingSession::Fit fit = PaintingSession::Fit::Stretch;
    // Set only by a --focus already checked to lie in 0..1 on both axes.
    std::optional<QPointF> focus;
};

// The streams are held by reference, so the caller must keep them alive as long as this object.
PaintCommand::PaintCommand(QTextStream& out, QTextStream& err) : m_out(out), m_err(err) {}

QString PaintCommand::helpText()
{
    return QStringLiteral(
        "Usage: easelcraft-paint TEMPLATE IMAGE [IMAGE IMAGE] [-o FOLDER] [--onto FOLDER]\n"
        "                        [--fit stretch|crop [--focus X,Y]] [--zooms large|all]\n"
        "       easelcraft-paint TEMPLATE --clear [-o FOLDER] [--onto FOLDER] [--zooms large|all]\n"
        "       easelcraft-paint --object FILE IMAGE [IMAGE IMAGE] [-o FOLDER] [--onto FOLDER] ...\n"
        "       easelcraft-paint TEMPLATE IMAGE [IMAGE IMAGE] --into OBJECT.iff [-o NEW.iff] ...\n"
        "       easelcraft-paint --object FILE IMAGE [IMAGE IMAGE] --into OBJECT.iff [-o NEW.iff] ...\n"
        "       easelcraft-paint --sprites OBJECT.iff [--json]\n"
        "       easelcraft-paint --export OBJECT.iff -o FOLDER\n"
        "       easelcraft-paint TEMPLATE --write-object FILE\n"
        "       easelcraft-paint --list [--json]\n"
        "\n"
        "Paints a photo onto the sprites of one of Easelcraft's 24 wall paintings, as Open Image,\n"
        "Create Painting and Save Painting do in Easelcraft's editor window, and writes each sprite\n"
        "as a BMP file under the name The Sims Transmogrifier gave it.\n"
        "\n"
        "  TEMPLATE          the painting, by its name in Easelcraft's chooser; case and spaces do\n"
        "                    not matter, and the start of a name is enough when only one name\n"
        "                    begins so (\"still\" is Still Life Fruit)\n"
        "  IMAGE             a picture for each of the painting's source boxes, top to bottom:\n"
        "                    one for most paintings, one to three for Flowers (frames without an\n"
        "                    image keep the built-in picture)\n"
        "  -o, --output FOLDER\n"
        "                    where the sprites are written (default: the current folder, or the\n"
        "                    --onto folder when one is given)\n"
        "  --onto FOLDER     paint onto the sprites The Sims Transmogrifier exported into FOLDER\n"
        "                    (or into folders inside it), keeping the game's own frame, instead of\n"
        "                    Easelcraft's built-in ones; each must be a BMP of its zoom's size\n"
        "                    (136 by 384 large) under its usual name, and is written back beside\n"
        "                    itself\n"
        "  --zooms large|all the zooms to paint: the large sprites alone, or the medium and small\n"
        "                    ones too, each painted from the picture at its own size (default:\n"
        "                    all when the --onto folder holds every zoom's sprites, else large)\n"
        "  --fit stretch|crop\n"
        "                    how each picture fills its source box: stretched over all of it, its\n"
        "                    proportions lost (the default, as in the editor window), or cropped to fill\n"
        "                    it, its proportions kept (the window's Crop to Fill)\n"
        "  --focus X,Y       with --fit crop: the point of the picture, in fractions of its width\n"
        "                    and height from 0 to 1, to centre the crop on (default 0.5,0.5)\n"
        "  --clear           write the sprites without a painting; takes no image\n"
        "  --object FILE     paint the object an object file describes (one saved by the window's\n"
        "                    Save Object, or by --write-object) instead of a TEMPLATE; its sprites\n"
        "                    are read from the --onto folder, by default the object file's own\n"
        "  --into OBJECT.iff paint straight into the object file of the painting's clone, at every\n"
        "                    zoom it holds (or as --zooms says): its frames named as the painting's\n"
        "                    sprites are painted, their colours chosen for the game's 256-colour\n"
        "                    palette. The object is replaced, its original kept as OBJECT.iff.bak\n"
        "                    (once: a .bak already there is left as it is); with -o NEW.iff the\n"
        "                    painted object goes there and OBJECT.iff is left as it is. A .far\n"
        "                    archive's object is saved as a loose .iff beside the archive\n"
        "  --archive-object NAME\n"
        "                    the object of a .far archive that holds several\n"
        "  --sprites OBJECT.iff\n"
        "                    list the object's sprites and their frames: size, place, the file name\n"
        "                    an export gives each, and the directions the game draws it in; of a\n"
        "                    .far archive of several objects, its objects\n"
        "  --export OBJECT.iff\n"
        "                    write every drawn frame into the -o folder as The Sims Transmogrifier's\n"
        "                    export of all zooms does, for --onto\n"
        "  --write-object FILE\n"
        "                    write TEMPLATE's object file: its boxes, sprites and placements\n"
        "  --list            list the paintings: name, layout, source box sizes, sprite file names\n"
        "  --json            with --list or --sprites, the same as JSON, for scripts\n"
        "  -h, --help        show this text\n"
        "  -v, --version     show the version\n"
        "\n"
        "A file is written only when every input could be read, and an existing file is replaced\n"
        "only by a complete new one. Exit status: 0 done, 1 a template, picture, sprite or folder\n"
        "that will not do or a failed write, 2 wrong usage.\n"
        "\n"
        "Examples:\n"
        "  easelcraft-paint \"still life\" holiday.jpg --fit crop --focus 0.5,0.3 -o ~/sprites\n"
        "  easelcraft-paint mondrian beach.heic --onto ~/Transmogrifier/export\n"
        "  easelcraft-paint \"castle 5\" sunset.jpg --into ~/Downloads/Castle5Clone.iff\n");
}

// Returns WrongUsage so that callers can write return usageError(...) in one step.
int PaintCommand::usageError(const QString& message)
{
    m_err << programName << ": " << message << "\n"
          << "Try '" << programName << " --help' for more.\n";
    m_err.flush();
    return WrongUsage;
}

// Said on the way, without stopping: something the player may not have meant.
void PaintCommand::note(const QString& subject, const QString& remark)
{
    m_err << programName << ": " << subject << ": " << remark << "\n";
    m_err.flush();
}

// Returns BadInput; helpers that report bool or optional ignore this and return their own failure
// value after calling it.
int PaintCommand::inputError(const QString& subject, const QString& reason)
{
    m_err << programName << ": " << subject << ": " << reason << "\n";
    m_err.flush();
    return BadInput;
}

// byCaption gives every matching template; exactly one is taken, while none or several report the
// case and return nullptr. For example "still" matches only Still Life Fruit, so it is taken.
const PaintingTemplate* PaintCommand::findTemplate(const QString& words)
{
    const std::vector<const PaintingTemplate*> found = TemplateCatalogue::byCaption(words);
    if (found.size() == 1)
        return found.front();
    if (found.empty()) {
        inputError(words,
                   QStringLiteral("no painting is called so; '%1 --list' shows them all.").arg(programName));
        return nullptr;
    }
    // Each ambiguous match is named by its chooser caption so the user can type one in full.
    QStringList candidates;
    for (const PaintingTemplate* record : found)
        candidates << QString::fromUtf8(record->ChooserCaption);
    inputError(words,
               QStringLiteral("this could be %1; say which.").arg(candidates.join(QStringLiteral(", "))));
    return nullptr;
}

// Works in two passes: every argument is read first, so options may come in any order, and then
// the combinations are judged command by command: --list, then --sprites or --export, then
// --write-object, then painting.
int PaintCommand::run(const QStringList& arguments)
{
    Request request;
    QString writeObject;
    bool listing = false;
    bool json = false;
    QString spritesOf;
    QString exportOf;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Takes the next argument as the option's value and moves i past it; whatever follows is
        // taken, so "-o --onto" sets the output folder to "--onto". At the end of the list it
        // returns false, and the option reports its usage error.
        const auto value = [&](QString& into) {
            if (i + 1 >= arguments.size())
                return false;
            into = arguments[++i];
            return true;
        };
        // Help and version return as soon as they are met, so arguments after them are never read;
        // an unknown option before them has already stopped the run.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            m_out << helpText();
            m_out.flush();
            return Done;
        } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            m_out << programName << " " << QCoreApplication::applicationVersion() << "\n";
            m_out.flush();
            return Done;
        } else if (argument == QLatin1String("--list")) {
            listing = true;
        } else if (argument == QLatin1String("--json")) {
            json = true;
        } else if (argument == QLatin1String("--clear")) {
            request.clear = true;
        } else if (argument == QLatin1String("-o") || argument == QLatin1String("--output")) {
            if (!value(request.outputFolder))
                return usageError(QStringLiteral("%1 needs a folder.").arg(argument));
        } else if (argument == QLatin1String("--onto")) {
            if (!value(request.ontoFolder))
                return usageError(QStringLiteral("--onto needs a folder."));
        } else if (argument == QLatin1String("--object")) {
            if (!value(request.objectFile))
                return usageError(QStringLiteral("--object needs an object file."));
        } else if (argument == QLatin1String("--sprites")) {
            if (!value(spritesOf))
                return usageError(QStringLiteral("--sprites needs an object file."));
        } else if (argument == QLatin1String("--export")) {
            if (!value(exportOf))
                return usageError(QStringLiteral("--export needs an object file."));
        } else if (argument == QLatin1String("--into")) {
            if (!value(request.intoObject))
                return usageError(QStringLiteral("--into needs an object file."));
        } else if (argument == QLatin1String("--archive-object")) {
            if (!value(request.archiveObject))
                return usageError(
                    QStringLiteral("--archive-object needs the name of an object in the archive."));
        } else if (argument == QLatin1String("--write-object")) {
            if (!value(writeObject))
                return usageError(QStringLiteral("--write-object needs a file to write."));
        } else if (argument == QLatin1String("--zooms")) {
            QString zooms;
            if (!value(zooms) || (zooms != QLatin1String("large") && zooms != QLatin1String("all")))
                return usageError(QStringLiteral("--zooms takes large or all."));
            // Left empty unless --zooms is given, so that later code can tell "not asked" from an
            // explicit large or all.
            request.everyZoom = zooms == QLatin1String("all");
        } else if (argument == QLatin1String("--fit")) {
            QString fit;
            if (!value(fit) || (fit != QLatin1String("stretch") && fit != QLatin1String("crop")))
                return usageError(QStringLiteral("--fit takes stretch or crop."));
            request.fit =
                fit == QLatin1String("crop") ? PaintingSession::Fit::Crop : PaintingSession::Fit::Stretch;
        } else if (argument == QLatin1String("--focus")) {
            QString focus;
            // A missing value gives no parts, which then fails the count check below along with a
            // malformed one.
            const QStringList parts = value(focus) ? focus.split(QLatin1Char(',')) : QStringList();
            bool xRead = false;
            bool yRead = false;
            const double x = parts.value(0).toDouble(&xRead);
            const double y = parts.value(1).toDouble(&yRead);
            // "0.5,0.3" passes, while "0.5", "0.5,x" and "1.2,0" are refused; the range tests are
            // negated so that a NaN, which fails every comparison, is refused as well.
            if (parts.size() != 2 || !xRead || !yRead || !(x >= 0 && x <= 1) || !(y >= 0 && y <= 1))
                return usageError(
                    QStringLiteral("--focus takes two fractions from 0 to 1, such as 0.5,0.3."));
            request.focus = QPointF(x, y);
        } else if (argument == QLatin1String("--")) {
            // Everything after "--" is taken as positional, even words that begin with a dash,
            // such as a picture named "-x.jpg".
            positional += arguments.mid(i + 1);
            break;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // A lone "-" falls through to positional because of the size test.
            return usageError(QStringLiteral("there is no option %1.").arg(argument));
        } else {
            // Positional words collect in order: a template name, unless --object is given, then
            // the pictures for the source boxes top to bottom.
            positional << argument;
        }
    }

    if (listing) {
        // --list is checked before any other command, and the options listed here are refused with
        // it.
        if (!positional.isEmpty() || request.clear || !request.outputFolder.isEmpty() ||
            !request.ontoFolder.isEmpty() || request.everyZoom || !request.objectFile.isEmpty() ||
            !writeObject.isEmpty())
            return usageError(QStringLiteral("--list takes nothing but --json."));
        return list(json);
    }
    if (!spritesOf.isEmpty() || !exportOf.isEmpty()) {
        // The option's name is used only in the -o message below.
        const QString option =
            !spritesOf.isEmpty() ? QStringLiteral("--sprites") : QStringLiteral("--export");
        if (!spritesOf.isEmpty() && !exportOf.isEmpty())
            return usageError(QStringLiteral("--sprites and --export are two commands: give one."));
        if (!positional.isEmpty() || request.clear || !request.ontoFolder.isEmpty() || request.everyZoom ||
            !request.objectFile.isEmpty() || !request.intoObject.isEmpty() || !writeObject.isEmpty() ||
            (!exportOf.isEmpty() && json) || (!spritesOf.isEmpty() && !request.outputFolder.isEmpty()))
            return usageError(
                !spritesOf.isEmpty()
                    ? QStringLiteral("--sprites takes an object file and nothing but --json.")
                    : QStringLiteral("--export takes an object file and nothing but -o FOLDER."));
        // --archive-object can reach this point and is passed on, which is why it is not refused
        // together with the others.
        if (!spritesOf.isEmpty())
            return listSprites(spritesOf, request.archiveObject, json);
        // -o is checked only after the conflicting options, so --export without a folder gets this
        // message and not the general one.
        if (request.outputFolder.isEmpty())
            return usageError(QStringLiteral("%1 needs -o FOLDER to write the sprites into.").arg(option));
        return exportSprites(exportOf, request.archiveObject, request.outputFolder);
    }
    // Both commands that accept --json have already returned, so here --json is always out of
    // place.
    if (json)
        return usageError(QStringLiteral("--json goes with --list or --sprites."));
    // --sprites and --export have returned by now, so only --into remains to accept an archive
    // member.
    if (!request.archiveObject.isEmpty() && request.intoObject.isEmpty())
        return usageError(QStringLiteral("--archive-object goes with --into, --sprites or --export."));
    if (!request.intoObject.isEmpty() && (!request.ontoFolder.isEmpty() || !writeObject.isEmpty()))
        return usageError(QStringLiteral("--into paints the object file's own sprites: it takes no --onto."));
    if (!request.intoObject.isEmpty() && request.clear)
        return usageError(QStringLiteral("--into paints pictures into the object: it takes no --clear."));
    // Owns the template read from an --object file; request.record points into it, so it must stay
    // alive until paint or paintInto returns.
    std::unique_ptr<ObjectTemplate> object;
    if (!request.objectFile.isEmpty()) {
        if (!writeObject.isEmpty())
            return usageError(QStringLiteral("--write-object writes a built-in painting's object file, not "
                                             "--object's."));
        try {
            // On an ObjectError, only the reason is printed, passed through native, and the run
            // ends with BadInput.
            object = std::make_unique<ObjectTemplate>(PaintingObject::read(request.objectFile),
                                                      QFileInfo(request.objectFile).absoluteFilePath());
        } catch (const ObjectError& error) {
            m_err << programName << ": " << native(error.reason()) << "\n";
            m_err.flush();
            return BadInput;
        }
        request.record = &object->record();
        // An object file has no built-in sprites: they lie beside it, unless
        // said otherwise, or in the game's object painted into.
        if (request.ontoFolder.isEmpty() && request.intoObject.isEmpty())
            request.ontoFolder = QFileInfo(request.objectFile).absolutePath();
    } else {
        // Without --object the first positional word names the template.
        if (positional.isEmpty())
            return usageError(QStringLiteral("name a painting and a picture to paint onto it."));
        // takeFirst removes the name, leaving only pictures in positional.
        request.record = findTemplate(positional.takeFirst());
        if (!request.record)
            return BadInput;
    }
    // --object with --write-object was refused above, so the record here is always a catalogue
    // template.
    if (!writeObject.isEmpty()) {
        if (!positional.isEmpty() || request.clear || !request.outputFolder.isEmpty() ||
            !request.ontoFolder.isEmpty() || request.everyZoom)
            return usageError(QStringLiteral("--write-object takes a painting's name and nothing else."));
        try {
            PaintingObject::of(*request.record).write(writeObject);
        } catch (const ObjectError& error) {
            m_err << programName << ": " << native(error.reason()) << "\n";
            m_err.flush();
            return BadInput;
        }
        // The written file's path is printed as the only output, which lets scripts pick it up.
        m_out << native(writeObject) << "\n";
        m_out.flush();
        return Done;
    }
    request.images = positional;
    // Every template has a source box for each picture it takes; fewer pictures than boxes pass
    // and only more are refused. For example, a single-box template given two pictures gets "takes
    // one image; 2 were given".
    const int boxes = int(request.record->SourceBoxes.size());
    const QString caption = QString::fromUtf8(request.record->ChooserCaption);
    if (request.clear && !request.images.isEmpty())
        return usageError(
            QStringLiteral("--clear writes the sprites without a painting and takes no image."));
    // Only an explicit crop can be caught here: an explicit --fit stretch looks like the default
    // and passes with --clear.
    if (request.clear && request.fit == PaintingSession::Fit::Crop)
        return usageError(QStringLiteral("--fit goes with pictures to paint, not with --clear."));
    // Checked after the whole scan, so --focus may come before or after --fit crop.
    if (request.focus && request.fit != PaintingSession::Fit::Crop)
        return usageError(QStringLiteral("--focus goes with --fit crop."));
    if (!request.clear && request.images.isEmpty())
        return usageError(
            QStringLiteral("%1 needs %2 to paint.")
                .arg(caption, boxes == 1 ? imageCount(1) : QStringLiteral("one to three images")));
    if (request.images.size() > boxes)
        return usageError(
            QStringLiteral("%1 takes %2; %3 were given.")
                .arg(caption, boxes == 1 ? imageCount(1) : QStringLiteral("one to three images"))
                .arg(request.images.size()));
    // With no --into, sprites are written as BMP files; with it, the object file itself is
    // painted.
    return request.intoObject.isEmpty() ? paint(request) : paintInto(request);
}

int PaintCommand::list(bool json)
{
    // The JSON form gives each sprite's file name at every zoom as zoomName makes it; a name
    // without a zoom word gives an empty string for the zooms it cannot name.
    if (json) {
        QJsonArray records;
        for (const PaintingTemplate& record : TemplateCatalogue::all()) {
            QJsonArray sources;
            for (const SourceBox& box : record.SourceBoxes)
                sources.append(QJsonObject{
                    {"box", QLatin1String(box.BoxName)}, {"width", box.Width}, {"height", box.Height}});
            QJsonArray sprites;
            for (const DestinationBox& box : record.DestinationBoxes) {
                QJsonObject zoomed;
                for (const Zoom zoom : allZooms)
                    zoomed.insert(zoomWord(zoom),
                                  SpriteFiles::zoomName(QString::fromUtf8(box.DefaultFileName), zoom));
                sprites.append(QJsonObject{{"box", QLatin1String(box.BoxName)},
                                           {"fileName", QString::fromUtf8(box.DefaultFileName)},
                                           {"zoomFileNames", zoomed}});
            }
            records.append(QJsonObject{{"name", QString::fromUtf8(record.ChooserCaption)},
                                       {"option", record.ChooserOption},
                                       {"layout", layoutKey(record.Layout)},
                                       {"sourceBoxes", sources},
                                       {"sprites", sprites}});
        }
        m_out << QJsonDocument(records).toJson(QJsonDocument::Indented);
        m_out.flush();
        return Done;
    }
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        QStringList sizes;
        for (const SourceBox& box : record.SourceBoxes)
            sizes << QStringLiteral("%1x%2").arg(box.Width).arg(box.Height);
        QStringList files;
        for (const DestinationBox& box : record.DestinationBoxes)
            files << QString::fromUtf8(box.DefaultFileName);
        // A negative field width pads on the right to left-align the columns; a longer value is
        // not cut and pushes the later columns along.
        m_out << QStringLiteral("%1  %2  %3  %4\n")
                     .arg(QString::fromUtf8(record.ChooserCaption), -17)
                     .arg(layoutName(record), -12)
                     .arg(sizes.join(QLatin1Char(' ')), -17)
                     .arg(files.join(QLatin1Char(' ')));
    }
    m_out.flush();
    return Done;
}

// Where each sprite of the --onto export lies, at every zoom, and whether every
// zoom was exported.
struct PaintCommand::Export
{
    // By destination box, then zoom; empty for a smaller zoom not exported.
    std::vector<std::array<QString, allZooms.size()>> files;
    // True only when --onto was given, every sprite's name has a zoom word, and every smaller
    // sprite was found.
    bool everyZoomExported = false;
    // Found entries are paths, used in notes; missing entries are bare file names, used in errors
    // and notes.
    QStringList smallerFound, smallerMissing;

    // Valid only after findExport, which sizes files to the template's destination boxes.
    const QString& file(int destination, Zoom zoom) const { return files[size_t(destination)][size_t(zoom)]; }
};

int PaintCommand::paint(const Request& request)
{
    // The output folder is -o if given, else the --onto folder, else the current directory; for
    // example --onto ~/export alone writes new sprites under ~/export.
    const QString outputFolder = !request.outputFolder.isEmpty() ? request.outputFolder
                                 : !request.ontoFolder.isEmpty() ? request.ontoFolder
                                                                 : QDir::currentPath();
    Export exported;
    // The output folder is checked before any picture or sprite is read, so a bad folder fails
    // fast.
    if (!mayWriteInto(outputFolder) || !findExport(request, exported))
        return BadInput;
    // Empty means chooseZooms has already reported an error.
    const std::optional<bool> everyZoom = chooseZooms(request, exported);
    if (!everyZoom)
        return BadInput;

    // Every input is read before anything is written.
    PaintingSession session(*request.record);
    session.setPaintsEveryZoom(*everyZoom);
    if (!openImages(request, session) || !openSprites(request, exported, session))
        return BadInput;
    // With --clear no painting is made and the sprites are written as the session holds them.
    if (!request.clear)
        session.createPainting();
    return writeSprites(request, outputFolder, exported, session);
}

// Reports only the first failing test (missing, not a folder, not writable) and returns whether
// the folder may be written into.
bool PaintCommand::mayWriteInto(const QString& outputFolder)
{
    const QFileInfo folder(outputFolder);
    if (!folder.exists())
        inputError(native(outputFolder), QStringLiteral("there is no such folder."));
    else if (!folder.isDir())
        inputError(native(outputFolder), QStringLiteral("this is not a folder."));
    else if (!folder.isWritable())
        inputError(native(outputFolder), QStringLiteral("this folder may not be written to."));
    else
        return true;
    return false;
}

// Where each sprite of the export lies (SpriteFiles::find): the large one in the
// --onto folder or a folder inside it, the smaller ones where the export put
// them beside it. A sprite found twice is not guessed at.
bool PaintCommand::findExport(const Request& request, Export& exported)
{
    // Without --onto nothing is looked for: files stays sized but empty and everyZoomExported
    // stays false.
    const PaintingTemplate& record = *request.record;
    exported.files.resize(record.DestinationBoxes.size());
    exported.everyZoomExported = !request.ontoFolder.isEmpty();
    if (request.ontoFolder.isEmpty())
        return true;
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        const QString largeName = QString::fromUtf8(record.DestinationBoxes[size_t(d)].DefaultFileName);
        // find is given the path a flat export would use and returns the candidate paths for each
        // zoom.
        const SpriteFiles::Export found = SpriteFiles::find(QDir(request.ontoFolder).filePath(largeName));
        for (const Zoom zoom : allZooms) {
            const QStringList& files = found.at(zoom);
            const QString name = SpriteFiles::zoomName(largeName, zoom);
            if (name.isEmpty()) { // a name without a zoom word: the large sprite alone
                exported.everyZoomExported = false;
                continue;
            }
            // A sprite found in two folders is refused outright, since either could be the one to
            // paint onto.
            if (files.size() > 1) {
                inputError(
                    native(request.ontoFolder),
                    QStringLiteral("%1 is in more than one folder here (%2): keep the one to paint onto.")
                        .arg(name, nativeList(files)));
                return false;
            }
            if (zoom == Zoom::Large) {
                // One not exported is looked for where a flat export has it, and
                // said missing when it is read.
                exported.files[size_t(d)][size_t(zoom)] =
                    files.isEmpty() ? QDir(request.ontoFolder).filePath(name) : files.first();
                continue;
            }
            // A smaller sprite that was not found leaves its slot empty and counts as missing.
            if (files.isEmpty()) {
                exported.smallerMissing << name;
            } else {
                exported.files[size_t(d)][size_t(zoom)] = files.first();
                exported.smallerFound << files.first();
            }
        }
    }
    // Any missing smaller sprite turns everyZoomExported off.
    exported.everyZoomExported = exported.everyZoomExported && exported.smallerMissing.isEmpty();
    return true;
}

// Every zoom when asked, or by default when the export holds every zoom; else
// the large sprites alone, which is said when some smaller ones were there.
std::optional<bool> PaintCommand::chooseZooms(const Request& request, const Export& exported)
{
    // Example: with no --zooms and an export holding every zoom, everything is painted; if one
    // medium sprite is missing, only large is painted, with a note when other smaller ones were
    // found; --zooms all with one missing is an error.
    const PaintingTemplate& record = *request.record;
    const bool paintAll = request.everyZoom.value_or(exported.everyZoomExported);
    // paintAll is part of the loop condition, so sprite names are checked for a zoom word only
    // when smaller zooms will be painted.
    for (int d = 0; d < int(record.DestinationBoxes.size()) && paintAll; ++d)
        if (const QString name = QString::fromUtf8(record.DestinationBoxes[size_t(d)].DefaultFileName);
            SpriteFiles::zoomName(name, Zoom::Medium).isEmpty()) {
            inputError(name,
                       QStringLiteral("the sprite's name has no zoom word (\"_large_\") to name its "
                                      "medium and small sprites by: paint it alone with --zooms large."));
            return std::nullopt;
        }
    // Without --onto the session's own sprites are used, so asking for every zoom does not need an
    // export.
    if (paintAll && !exported.everyZoomExported && !request.ontoFolder.isEmpty()) {
        inputError(
            native(request.ontoFolder),
            QStringLiteral("%1 is neither beside its large sprite nor in the folder of its zoom beside "
                           "that one's: export every zoom with The Sims Transmogrifier (\"All Zooms, "
                           "One Channel\"), or paint the large sprites alone with --zooms large.")
                .arg(exported.smallerMissing.first()));
        return std::nullopt;
    }
    // The note is given only when the default fell back to large; an explicit --zooms large stays
    // silent.
    if (!paintAll && !request.everyZoom && !exported.smallerFound.isEmpty())
        note(native(request.ontoFolder),
             QStringLiteral(
                 "the large sprites alone are painted: not every smaller zoom was exported (missing "
                 "beside its large sprite and in the folder of its zoom: %1). Left as they are: %2. "
                 "Export every zoom with The Sims Transmogrifier (\"All Zooms, One Channel\") to "
                 "paint them all.")
                 .arg(exported.smallerMissing.join(QStringLiteral(", ")), nativeList(exported.smallerFound)));
    // The caller dereferences this only after checking it is set.
    return paintAll;
}

bool PaintCommand::openImages(const Request& request, PaintingSession& session)
{
    // Picture i goes to source box i, and the first picture that fails to open stops the run
    // before the rest are tried.
    for (int i = 0; i < request.images.size(); ++i) {
        try {
            // As in the window: the box is set to crop, the picture opened, the crop moved.
            session.setFit(i, request.fit);
            session.openImage(i, request.images[i]);
            // The same focus is given to every picture.
            if (request.focus)
                session.setCrop(i, CropFraming{*request.focus, 1.0});
        } catch (const PictureError& error) {
            inputError(native(request.images[i]), error.reason());
            return false;
        }
    }
    return true;
}

bool PaintCommand::openSprites(const Request& request, const Export& exported, PaintingSession& session)
{
    // Without --onto the session keeps its built-in sprites.
    if (request.ontoFolder.isEmpty())
        return true;
    const PaintingTemplate& record = *request.record;
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        for (const Zoom zoom : allZooms) {
            // This break skips the smaller zooms, so it works only while allZooms lists
            // Zoom::Large first.
            if (zoom != Zoom::Large && !session.paintsEveryZoom())
                break;
            // The large path is always set; when every zoom is painted, chooseZooms has already
            // refused any missing smaller file.
            const QString& sprite = exported.file(d, zoom);
            try {
                const QImage image = PaintingSession::readSprite(sprite, zoom);
                // Only the large sprite is compared with the template, and a mismatch is a note,
                // not an error.
                if (zoom == Zoom::Large && !session.looksLikeItsSprite(d, image))
                    note(native(sprite),
                         QStringLiteral(
                             "this does not look like the sprite of %1 (the object in it has another "
                             "outline, or is another tile's); it is painted onto as asked.")
                             .arg(QString::fromUtf8(record.ChooserCaption)));
                session.useSprite(d, sprite, image, zoom);
            } catch (const PictureError& error) {
                inputError(native(sprite), error.reason());
                return false;
            }
            // The shift note comes after useSprite has accepted the sprite, so a sprite that
            // failed to read never gets one.
            if (const QPoint shift = session.spriteShift(d, zoom); !shift.isNull())
                note(native(sprite),
                     QStringLiteral("its object lies %1 from half its large sprite's place; the "
                                    "painting goes there too.")
                         .arg(ZoomRenderer::describeShift(shift)));
        }
    return true;
}

// The sprites of a painting go into the game together: all are replaced, or
// none. Each goes beside the file it replaces, or into the folder asked for.
int PaintCommand::writeSprites(const Request& request, const QString& outputFolder, const Export& exported,
                               PaintingSession& session)
{
    // Without -o, each sprite found in the export is written back over its own path; with -o, or
    // for a sprite with no found path, it goes into the output folder under its zoom name. For
    // example, x_large.bmp found at export/sub is replaced in place.
    const PaintingTemplate& record = *request.record;
    QList<PaintingSession::SpriteFile> targets;
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        for (const Zoom zoom : allZooms) {
            if (zoom != Zoom::Large && !session.paintsEveryZoom())
                break;
            const QString name = SpriteFiles::zoomName(
                QString::fromUtf8(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom);
            const QString& found = exported.file(d, zoom);
            targets.append({d, zoom,
                            request.outputFolder.isEmpty() && !found.isEmpty()
                                ? found
                                : QDir(outputFolder).filePath(name)});
        }
    try {
        // The whole list is given in one call so that the session can write all sprites or none.
        session.saveSprites(targets);
    } catch (const PictureError& error) {
        return inputError(native(error.fileName()), error.reason());
    }
    // Paths are printed only after saveSprites returns, so a failed save prints no file names.
    for (const PaintingSession::SpriteFile& target : targets)
        m_out << native(target.fileName) << "\n";
    m_out.flush();
    return Done;
}

// Picks the object to open: an archive with no .iff is refused, one with several needs
// --archive-object, one with a single object takes it; a member named for a file that is not an
// archive is refused.
std::optional<ObjectPainting> PaintCommand::openObject(const QString& objectFile, const QString& member)
{
    try {
        QString chosen = member;
        if (ObjectPainting::isArchive(objectFile)) {
            const QStringList objects = ObjectPainting::archiveObjects(objectFile);
            if (objects.isEmpty()) {
                inputError(native(objectFile), QStringLiteral("the archive holds no object file (.iff)."));
                return std::nullopt;
            }
            if (chosen.isEmpty() && objects.size() > 1) {
                inputError(
                    native(objectFile),
                    QStringLiteral("the archive holds %1 objects; say which with --archive-object NAME: %2")
                        .arg(objects.size())
                        .arg(ShownNames::printable(objects.join(QStringLiteral(", ")))));
                return std::nullopt;
            }
            if (chosen.isEmpty())
                chosen = objects.first();
        } else if (!chosen.isEmpty()) {
            inputError(native(objectFile),
                       QStringLiteral("this is no archive: --archive-object goes with a .far."));
            return std::nullopt;
        }
        // Any PictureError, from probing the archive or opening the object, is reported against
        // the object file.
        return ObjectPainting::open(objectFile, chosen);
    } catch (const PictureError& error) {
        inputError(native(objectFile), error.reason());
        return std::nullopt;
    }
}

int PaintCommand::listSprites(const QString& objectFile, const QString& member, bool json)
{
    // An archive of several objects: its objects, to choose one of.
    try {
        // An archive of several objects with no member named is not an error here: its object
        // names are listed, and the run ends with Done and a note.
        if (member.isEmpty() && ObjectPainting::isArchive(objectFile)) {
            const QStringList objects = ObjectPainting::archiveObjects(objectFile);
            if (objects.size() > 1) {
                if (json)
                    m_out << QJsonDocument(QJsonObject{{QStringLiteral("objects"), QJsonArray::fromStringList(objects)}})
                                 .toJson(QJsonDocument::Indented);
                else
                    for (const QString& name : objects)
                        m_out << ShownNames::printable(name) << "\n";
                m_out.flush();
                note(native(objectFile), QStringLiteral("the archive holds %1 objects: --archive-object NAME lists "
                                                        "one's sprites.")
                                             .arg(objects.size()));
                return Done;
            }
        }
    } catch (const PictureError& error) {
        return inputError(native(objectFile), error.reason());
    }
    const std::optional<ObjectPainting> painting = openObject(objectFile, member);
    if (!painting)
        return BadInput;
    const ObjectFile& object = painting->object();
    QJsonArray sprites;
    for (size_t index = 0; index < object.sprites().size(); ++index) {
        const ObjectFile::Sprite& sprite = object.sprites()[index];
        // Text is printed sprite by sprite while the JSON tree is built alongside and printed only
        // once at the end.
        if (!json)
            m_out << QStringLiteral("SPR2 #%1 \"%2\", palette #%3, %4 frames\n")
                         .arg(sprite.id)
                         .arg(ShownNames::printable(sprite.label))
                         .arg(sprite.sprite.paletteId)
                         .arg(sprite.sprite.frames.size());
        QJsonArray frames;
        for (size_t at = 0; at < sprite.sprite.frames.size(); ++at) {
            const SpriteFrame& frame = sprite.sprite.frames[at];
            const QString& file = object.fileName(index, at);
            // The zoom comes from the frame's index within its sprite.
            const QString zoom = QLatin1String(Spr2Sprite::zoomWord(sprite.sprite.zoomOf(int(at))));
            QJsonArray views;
            QStringList viewWords;
            for (const ObjectFile::View& view : object.views(sprite.id, quint32(at))) {
                views.append(QJsonObject{{QStringLiteral("direction"), qint64(view.direction)},
                                         {QStringLiteral("mirrored"), view.mirrored}});
                // Each direction prints as two hex digits, so direction 4 reads "0x04", with "
                // mirrored" appended when the view is flipped.
                viewWords << QStringLiteral("0x%1%2")
                                 .arg(view.direction, 2, 16, QLatin1Char('0'))
                                 .arg(view.mirrored ? QStringLiteral(" mirrored") : QString());
            }
            // A frame with no export name becomes null in JSON and "(draws nothing)" in text.
            frames.append(QJsonObject{
                {QStringLiteral("index"), qint64(at)},
                {QStringLiteral("zoom"), zoom},
                {QStringLiteral("width"), frame.width},
                {QStringLiteral("height"), frame.height},
                {QStringLiteral("x"), frame.x},
                {QStringLiteral("y"), frame.y},
                {QStringLiteral("file"), file.isEmpty() ? QJsonValue() : QJsonValue(file)},
                {QStringLiteral("views"), views},
            });
            if (!json)
                m_out << QStringLiteral("  frame %1  %2  %3 x %4 at %5,%6  %7%8\n")
                             .arg(at, 2)
                             .arg(zoom, -6)
                             .arg(frame.width)
                             .arg(frame.height)
                             .arg(frame.x)
                             .arg(frame.y)
                             .arg(file.isEmpty() ? QStringLiteral("(draws nothing)")
                                                 : ShownNames::printable(file))
                             .arg(viewWords.isEmpty()
                                      ? QString()
                                      : QStringLiteral("  drawn in ") + viewWords.join(QStringLiteral(", ")));
        }
        sprites.append(QJsonObject{{QStringLiteral("id"), sprite.id},
                                   {QStringLiteral("label"), sprite.label},
                                   {QStringLiteral("palette"), qint64(sprite.sprite.paletteId)},
                                   {QStringLiteral("frames"), frames}});
    }
    if (json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("sprites"), sprites}})
                     .toJson(QJsonDocument::Indented);
    m_out.flush();
    return Done;
}

// Every drawn frame as the outside tool's export of every zoom gives it: a
// 24-bit BMP of its zoom's whole frame, under the name --sprites shows.
int PaintCommand::exportSprites(const QString& objectFile, const QString& member, const QString& outputFolder)
{
    // The object is opened before the folder is checked, so a bad object is reported first.
    const std::optional<ObjectPainting> painting = openObject(objectFile, member);
    if (!painting || !mayWriteInto(outputFolder))
        return BadInput;
    const ObjectFile& object = painting->object();
    QStringList written;
    try {
        PictureSaves saves;
        for (size_t index = 0; index < object.sprites().size(); ++index) {
            for (size_t at = 0; at < object.sprites()[index].sprite.frames.size(); ++at) {
                const QString& file = object.fileName(index, at);
                // Frames with no export name are skipped, matching the "(draws nothing)" rows of
                // --sprites.
                if (file.isEmpty())
                    continue;
                // Each path is recorded before its write, so a failed write still leaves it in the
                // list, which is not printed on failure.
                written << QDir(outputFolder).filePath(file);
                saves.write(painting->picture({index, at}), written.last());
            }
        }
        // Nothing is printed unless commit returns without throwing.
        saves.commit();
    } catch (const PictureError& error) {
        // An error without a file name is shown against the output folder.
        return inputError(native(error.fileName().isEmpty() ? outputFolder : error.fileName()),
                          error.reason());
    }
    for (const QString& file : written)
        m_out << native(file) << "\n";
    m_out.flush();
    return Done;
}

// The painting straight into the object: each destination box onto the frame
// the outside tool would export under its sprite's name, at every zoom the
// object holds (or as --zooms says), and the object saved with them.
int PaintCommand::paintInto(const Request& request)
{
    // Unlike paint, nothing is read from BMPs: each frame's picture comes from the object, is
    // painted in the session, and is put back before the object is saved.
    std::optional<ObjectPainting> painting = openObject(request.intoObject, request.archiveObject);
    if (!painting)
        return BadInput;
    const PaintingTemplate& record = *request.record;
    const QString caption = QString::fromUtf8(record.ChooserCaption);
    const QString shownObject = native(request.intoObject);

    const ObjectFrames frames(record, *painting);
    for (size_t d = 0; d < record.DestinationBoxes.size(); ++d) {
        // Every destination box must be matched to a frame, and a box with none stops the run
        // before any picture is opened.
        if (!frames.paints(int(d)))
            return inputError(
                shownObject,
                QStringLiteral("this object has no sprite of %1: no frame of it is named %2 (its "
                               "sprites' labels name them; '%3 --sprites' lists them).")
                    .arg(caption,
                         ShownNames::printable(QString::fromUtf8(record.DestinationBoxes[d].DefaultFileName)),
                         programName));
    }
    const QStringList missing = frames.missingSmaller();
    // By default every zoom is painted only when no smaller frame is missing; --zooms all with a
    // missing frame is an error, and --zooms large paints large only without a note.
    const bool paintAll = request.everyZoom.value_or(missing.isEmpty());
    if (paintAll && !missing.isEmpty())
        return inputError(shownObject,
                          QStringLiteral("this object holds no frame named %1 to paint: paint the "
                                         "large frames alone with --zooms large.")
                              .arg(ShownNames::printable(missing.join(QStringLiteral(", ")))));
    if (!paintAll && !request.everyZoom)
        note(shownObject,
             QStringLiteral("the large frames alone are painted: the object holds no frame named %1.")
                 .arg(ShownNames::printable(missing.join(QStringLiteral(", ")))));

    // The pictures first, as the BMP road opens them: a picture opened after
    // the sprites would be fitted to every zoom's box once more.
    PaintingSession session(record);
    session.setPaintsEveryZoom(paintAll);
    if (!openImages(request, session))
        return BadInput;
    for (size_t d = 0; d < record.DestinationBoxes.size(); ++d) {
        for (const Zoom zoom : allZooms) {
            // As in openSprites, this break depends on Zoom::Large coming first in allZooms.
            if (zoom != Zoom::Large && !paintAll)
                break;
            // Relies on the checks above having found a frame for every box and every zoom
            // painted.
            const ObjectPainting::Frame frame = *frames.frame(int(d), zoom);
            const QImage picture = painting->picture(frame);
            if (zoom == Zoom::Large && !session.looksLikeItsSprite(int(d), picture))
                note(shownObject,
                     QStringLiteral("%1 does not look like the sprite of %2 (the object in it has "
                                    "another outline, or is another tile's); it is painted as asked.")
                         .arg(painting->object().fileName(frame.sprite, frame.frame), caption));
            try {
                // The sprite comes from the object, not from a file, so no file name is given.
                session.useSprite(int(d), {}, picture, zoom);
            } catch (const PictureError& error) {
                return inputError(shownObject, painting->object().fileName(frame.sprite, frame.frame) +
                                                   QStringLiteral(": ") + error.reason());
            }
        }
    }
    session.createPainting();

    // Mirrored-view notes come after the painting is made and before the save.
    for (size_t d = 0; d < record.DestinationBoxes.size(); ++d)
        if (const QString mirrored = painting->mirroredViews(*frames.frame(int(d), Zoom::Large));
            !mirrored.isEmpty())
            note(shownObject, mirrored);
    // Here -o names the new object file, not a folder; without it the object's own saved name is
    // used.
    const QString target = !request.outputFolder.isEmpty() ? request.outputFolder : painting->savedFileName();
    try {
        painting->paint(frames.painted(session));
        // save returns the backup's name only when it made one now, so the note appears only then.
        const QString backup = painting->save(target);
        if (!backup.isEmpty())
            note(native(target), QStringLiteral("the original is kept as %1.").arg(native(backup)));
    } catch (const PictureError& error) {
        return inputError(native(target), error.reason());
    }
    // The archive note is given only when no -o chose the target.
    if (painting->fromArchive() && request.outputFolder.isEmpty())
        note(native(target),
             QStringLiteral("saved as a loose object file beside the archive, which is left as it "
                            "was: the game takes the loose file in place of the archived one."));
    m_out << native(target) << "\n";
    m_out.flush();
    return Done;
}
