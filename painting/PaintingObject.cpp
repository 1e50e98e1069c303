#include "painting/PaintingObject.h"

#include "painting/SkewRenderer.h"
#include "painting/SpriteFiles.h"

#include "imaging/FileGuard.h"
#include "imaging/FileSave.h"
#include "imaging/PictureError.h"
#include "imaging/ShownNames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A source box holds what a canvas shows, and no canvas is taller than its
// sprite; the editor shows the boxes at their own size, within a screen.
constexpr int largestSource = 384;
constexpr int mostPlacements = 8;
// How far from its sprite a placement may start: numbers of another order are
// no placement, and are refused before the renderer reckons with them.
constexpr int farthestDestination = 4096;
// No object file is larger: anything more is no object.
constexpr qint64 largestFile = 1024 * 1024;
const QSize sprite(136, 384);

[[noreturn]] void refuse(const QString& field, const QString& reason)
{
    throw ObjectError(field.isEmpty() ? reason : QStringLiteral("%1: %2").arg(field, reason));
}

using ShownNames::native;
using ShownNames::printable;

// A whole number, as every number of an object is but its slant. What it may
// be is check()'s to say, for an object from a file and one made here alike.
qint32 wholeNumber(const QJsonValue& value, const QString& field)
{
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number))
        refuse(field, QStringLiteral("a whole number is needed here."));
    if (number < double(std::numeric_limits<qint32>::min()) ||
        number > double(std::numeric_limits<qint32>::max()))
        refuse(field, QStringLiteral("%1 is beyond any number an object holds.").arg(number));
    return qint32(number);
}

// A slant as the renderer keeps it; one beyond what a float holds is kept as
// infinite, for check() to refuse with every other slant out of range.
float slant(double degrees)
{
    if (std::isnan(degrees) || std::abs(degrees) <= double(std::numeric_limits<float>::max()))
        return float(degrees);
    return degrees < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
}

// Names are shown in the chooser, in window titles and in messages, and a
// sprite's is a file's name on the player's disk: plain text, which
// ShownNames would show unchanged.
void requirePlainText(const QString& text, const QString& field, const QString& what)
{
    if (printable(text) != text)
        refuse(field, QStringLiteral("\"%1\" holds a control character, one that acts on how text is shown "
                                     "instead of being shown; %2 is plain text.")
                          .arg(printable(text), what));
}

// What Windows takes for a device whatever follows it after a dot ("con.bmp"),
// in any case, and what it drops from the end of a name: the game would never
// find a sprite so named.
void requireWindowsName(const QString& file, const QString& field)
{
    if (file.endsWith(QLatin1Char('.')) || file.endsWith(QLatin1Char(' ')))
        refuse(field, QStringLiteral("\"%1\" ends in a dot or a space, which Windows drops from a file's "
                                     "name.")
                          .arg(file));
    QString device = file.section(QLatin1Char('.'), 0, 0).toUpper();
    while (device.endsWith(QLatin1Char(' ')))
        device.chop(1);
    const bool port = device.size() == 4 &&
                      (device.startsWith(QLatin1String("COM")) || device.startsWith(QLatin1String("LPT"))) &&
                      QStringView(u"123456789\u00B9\u00B2\u00B3").contains(device.back());
    const bool named = QStringList{QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                   QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")}
                           .contains(device);
    if (port || named)
        refuse(field, QStringLiteral("\"%1\" is a name Windows keeps for a device, whatever follows its dot; "
                                     "the game could not read a sprite so named.")
                          .arg(file));
}

// The pixels of the sprite the placement lands on, as the renderer writes them.
bool landsInside(const PaintingObject::Placement& p)
{
    bool inside = false;
    forEachSkewedPixel(p.SkewAngle, p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight, p.DestinationX,
                       p.DestinationY, [&inside](qint64, qint64, qint64 column, qint64 row) {
                           inside = inside || (column >= 0 && row >= 0 && column < sprite.width() &&
                                               row < sprite.height());
                       });
    return inside;
}

} // namespace

PaintingObject PaintingObject::of(const PaintingTemplate& record)
{
    PaintingObject object;
    object.name = QString::fromUtf8(record.ChooserCaption);
    for (const SourceBox& box : record.SourceBoxes)
        object.sources.push_back(QSize(box.Width, box.Height));
    for (const DestinationBox& box : record.DestinationBoxes)
        object.sprites.push_back({QString::fromUtf8(box.DefaultFileName), {}});
    for (const SkewPlacement& p : record.Placements) {
        int source = 0;
        while (qstrcmp(record.SourceBoxes[size_t(source)].BoxName, p.Source) != 0)
            ++source;
        object.sprites[size_t(record.destinationIndex(p.Destination))].placements.push_back(
            {source, p.SkewAngle, p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight, p.DestinationX,
             p.DestinationY});
    }
    return object;
}

PaintingObject PaintingObject::fromJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(
            QString(),
            QStringLiteral("this is not JSON (%1 at byte %2).").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        refuse(QString(),
               QStringLiteral("an object file holds one JSON object, with a name, sources and sprites."));
    const QJsonObject top = document.object();

    // Only what each field is, here: what its value may be is check()'s alone,
    // the same for an object from a file and one marked in the window. The
    // lists are no longer than the file, itself bounded where it is read.
    PaintingObject object;
    if (!top.value(QLatin1String("name")).isString())
        refuse(QStringLiteral("name"), QStringLiteral("the object's name, a text, is needed."));
    object.name = top.value(QLatin1String("name")).toString();

    const QJsonValue sources = top.value(QLatin1String("sources"));
    if (!sources.isArray())
        refuse(QStringLiteral("sources"), QStringLiteral("a list of [width, height] is needed."));
    for (qsizetype i = 0; i < sources.toArray().size(); ++i) {
        const QString field = QStringLiteral("sources[%1]").arg(i);
        const QJsonArray size = sources.toArray().at(i).toArray();
        if (!sources.toArray().at(i).isArray() || size.size() != 2)
            refuse(field, QStringLiteral("a [width, height] pair is needed."));
        object.sources.push_back(QSize(wholeNumber(size.at(0), field + QStringLiteral("[0]")),
                                       wholeNumber(size.at(1), field + QStringLiteral("[1]"))));
    }

    const QJsonValue sprites = top.value(QLatin1String("sprites"));
    if (!sprites.isArray())
        refuse(QStringLiteral("sprites"), QStringLiteral("a list of sprites is needed."));
    for (qsizetype s = 0; s < sprites.toArray().size(); ++s) {
        const QString field = QStringLiteral("sprites[%1]").arg(s);
        const QJsonObject entry = sprites.toArray().at(s).toObject();
        if (!sprites.toArray().at(s).isObject())
            refuse(field, QStringLiteral("a sprite with its file and placements is needed."));
        Sprite sprite;
        if (!entry.value(QLatin1String("file")).isString())
            refuse(field + QStringLiteral(".file"),
                   QStringLiteral("the sprite's file name, a text, is needed."));
        sprite.file = entry.value(QLatin1String("file")).toString();
        const QJsonValue placements = entry.value(QLatin1String("placements"));
        if (!placements.isArray())
            refuse(field + QStringLiteral(".placements"), QStringLiteral("a list of placements is needed."));
        for (qsizetype p = 0; p < placements.toArray().size(); ++p) {
            const QString at = field + QStringLiteral(".placements[%1]").arg(p);
            const QJsonObject numbers = placements.toArray().at(p).toObject();
            if (!placements.toArray().at(p).isObject())
                refuse(at, QStringLiteral("a placement with its numbers is needed."));
            const auto number = [&](const char* name) {
                return wholeNumber(numbers.value(QLatin1String(name)),
                                   at + QLatin1Char('.') + QLatin1String(name));
            };
            Placement placement;
            placement.source = number("source");
            const QJsonValue angle = numbers.value(QLatin1String("SkewAngle"));
            if (!angle.isDouble())
                refuse(at + QStringLiteral(".SkewAngle"),
                       QStringLiteral("an angle in degrees, a number, is needed."));
            placement.SkewAngle = slant(angle.toDouble());
            placement.SourceX = number("SourceX");
            placement.SourceY = number("SourceY");
            placement.SourceWidth = number("SourceWidth");
            placement.SourceHeight = number("SourceHeight");
            placement.DestinationX = number("DestinationX");
            placement.DestinationY = number("DestinationY");
            sprite.placements.push_back(placement);
        }
        object.sprites.push_back(sprite);
    }
    object.check();
    return object;
}

void PaintingObject::check() const
{
    if (name.trimmed().isEmpty())
        refuse(QStringLiteral("name"), QStringLiteral("the object needs a name."));
    requirePlainText(name, QStringLiteral("name"), QStringLiteral("an object's name"));
    // The layouts the editor has: one source box for one or two sprites, or
    // three for one.
    if (sources.size() != 1 && sources.size() != 3)
        refuse(
            QStringLiteral("sources"),
            QStringLiteral("an object has one or three source boxes; this one has %1.").arg(sources.size()));
    if (sprites.size() != 1 && sprites.size() != 2)
        refuse(QStringLiteral("sprites"),
               QStringLiteral("an object has one or two sprites; this one has %1.").arg(sprites.size()));
    if (sources.size() == 3 && sprites.size() != 1)
        refuse(QStringLiteral("sprites"),
               QStringLiteral("an object of three source boxes has one sprite; this one has %1.")
                   .arg(sprites.size()));
    int height = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        const int sides[] = {sources[i].width(), sources[i].height()};
        for (int side = 0; side < 2; ++side)
            if (sides[side] < 1 || sides[side] > largestSource)
                refuse(QStringLiteral("sources[%1][%2]").arg(i).arg(side),
                       QStringLiteral("%1 is not between 1 and %2.").arg(sides[side]).arg(largestSource));
        height += sources[i].height();
    }
    // The editor shows three boxes one above the other.
    if (height > largestSource)
        refuse(QStringLiteral("sources"),
               QStringLiteral("three boxes are %1 pixels high together at the most; these are %2.")
                   .arg(largestSource)
                   .arg(height));
    for (size_t s = 0; s < sprites.size(); ++s) {
        const QString field = QStringLiteral("sprites[%1]").arg(s);
        const QString& file = sprites[s].file;
        requirePlainText(file, field + QStringLiteral(".file"), QStringLiteral("a sprite's file name"));
        // A name as it stands beside the object file on any system: no folder,
        // nothing Windows takes for a stream or a wildcard.
        const bool named = !file.trimmed().isEmpty() && file != QLatin1String(".") &&
                           file != QLatin1String("..") && std::none_of(file.begin(), file.end(), [](QChar c) {
                               return QStringView(u"/\\:*?\"<>|").contains(c);
                           });
        if (!named)
            refuse(field + QStringLiteral(".file"),
                   QStringLiteral("a file name without a folder is needed, as the outside tool names the "
                                  "sprite (\"%1\" is not one).")
                       .arg(file));
        requireWindowsName(file, field + QStringLiteral(".file"));
        // Every sprite is saved at every zoom under a name of its own: one named
        // as another's smaller zoom would be painted over by it.
        for (size_t t = 0; t < s; ++t)
            for (const Zoom zoom : allZooms)
                for (const Zoom other : allZooms) {
                    const QString mine = SpriteFiles::zoomName(file, zoom);
                    const QString theirs = SpriteFiles::zoomName(sprites[t].file, other);
                    if (mine.isEmpty() || QString::compare(mine, theirs, Qt::CaseInsensitive) != 0)
                        continue;
                    if (zoom == Zoom::Large && other == Zoom::Large)
                        refuse(field + QStringLiteral(".file"),
                               QStringLiteral("two sprites are named \"%1\".").arg(file));
                    const QString mineSaid =
                        zoom == Zoom::Large ? QStringLiteral("\"%1\" is the name").arg(file)
                                            : QStringLiteral("the %1 sprite of \"%2\" would take the name")
                                                  .arg(zoomWord(zoom), file);
                    const QString theirsSaid = other == Zoom::Large
                                                   ? QStringLiteral("sprites[%1]").arg(t)
                                                   : QStringLiteral("the %1 sprite of sprites[%2] (\"%3\")")
                                                         .arg(zoomWord(other))
                                                         .arg(t)
                                                         .arg(sprites[t].file);
                    refuse(field + QStringLiteral(".file"),
                           QStringLiteral("%1 of %2: each sprite needs names of its own at every zoom.")
                               .arg(mineSaid, theirsSaid));
                }
        if (sprites[s].placements.empty() || sprites[s].placements.size() > size_t(mostPlacements))
            refuse(field + QStringLiteral(".placements"),
                   QStringLiteral("a sprite has one to %1 placements.").arg(mostPlacements));
        for (size_t p = 0; p < sprites[s].placements.size(); ++p) {
            const Placement& placement = sprites[s].placements[p];
            const QString at = field + QStringLiteral(".placements[%1]").arg(p);
            if (placement.source < 0 || size_t(placement.source) >= sources.size())
                refuse(at + QStringLiteral(".source"),
                       QStringLiteral("there is no source box %1; they are counted from 0.")
                           .arg(placement.source));
            // The renderer's shear grows without bound towards a wall of 90 degrees.
            if (!(std::abs(placement.SkewAngle) < 89.0f))
                refuse(at + QStringLiteral(".SkewAngle"),
                       QStringLiteral("an angle in degrees, above -89 and below 89, is needed; this one is "
                                      "%1 as a painting keeps it, to about seven digits.")
                           .arg(double(placement.SkewAngle), 0, 'g', 7));
            const QSize box = sources[size_t(placement.source)];
            if (placement.SourceX < 0 || placement.SourceY < 0 ||
                qint64(placement.SourceX) + placement.SourceWidth >= box.width() ||
                qint64(placement.SourceY) + placement.SourceHeight >= box.height() ||
                placement.SourceWidth < 0 || placement.SourceHeight < 0)
                refuse(at, QStringLiteral("it reads outside its source box of %1 by %2 pixels.")
                               .arg(box.width())
                               .arg(box.height()));
            for (const auto& [coordinate, value] : {std::pair{"DestinationX", placement.DestinationX},
                                                    std::pair{"DestinationY", placement.DestinationY}})
                if (std::abs(value) > farthestDestination)
                    refuse(at + QLatin1Char('.') + QLatin1String(coordinate),
                           QStringLiteral("%1 is not between %2 and %3.")
                               .arg(value)
                               .arg(-farthestDestination)
                               .arg(farthestDestination));
            if (!landsInside(placement))
                refuse(at, QStringLiteral("it writes outside its sprite of 136 by 384 pixels."));
        }
    }
}

PaintingObject PaintingObject::read(const QString& fileName)
{
    const auto refused = [&fileName](const QString& reason) {
        return ObjectError(QStringLiteral("%1: %2").arg(native(fileName), reason));
    };
    std::unique_ptr<QFile> file;
    try {
        file = FileGuard::openToRead(fileName);
    } catch (const PictureError& error) {
        throw refused(error.reason());
    }
    // Read to one byte past the most an object file holds: a file may grow
    // while it is read.
    const QByteArray json = file->read(largestFile + 1);
    if (json.size() > largestFile)
        throw refused(
            QStringLiteral("it is more than %1 bytes long, far more than any object file.").arg(largestFile));
    try {
        return fromJson(json);
    } catch (const ObjectError& error) {
        throw refused(error.reason());
    }
}

QByteArray PaintingObject::toJson() const
{
    QJsonArray sourceList;
    for (const QSize& source : sources)
        sourceList.append(QJsonArray{source.width(), source.height()});
    QJsonArray spriteList;
    for (const Sprite& sprite : sprites) {
        QJsonArray placementList;
        for (const Placement& p : sprite.placements)
            placementList.append(QJsonObject{{"source", p.source},
                                             {"SkewAngle", double(p.SkewAngle)},
                                             {"SourceX", p.SourceX},
                                             {"SourceY", p.SourceY},
                                             {"SourceWidth", p.SourceWidth},
                                             {"SourceHeight", p.SourceHeight},
                                             {"DestinationX", p.DestinationX},
                                             {"DestinationY", p.DestinationY}});
        spriteList.append(QJsonObject{{"file", sprite.file}, {"placements", placementList}});
    }
    return QJsonDocument(QJsonObject{{"name", name}, {"sources", sourceList}, {"sprites", spriteList}})
        .toJson(QJsonDocument::Indented);
}

void PaintingObject::write(const QString& fileName) const
{
    check();
    try {
        FileSave file(fileName, toJson());
        file.commit();
    } catch (const PictureError& error) {
        throw ObjectError(QStringLiteral("%1: %2").arg(native(fileName), error.reason()));
    }
}
