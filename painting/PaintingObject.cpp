#include "painting/PaintingObject.h"

#include "painting/SkewRenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A source box holds what a canvas shows, and no canvas is taller than its
// sprite; the editor shows the boxes at their own size, within a screen.
constexpr int largestSource = 384;
constexpr int mostPlacements = 8;
// No object file is larger: anything more is no object.
constexpr qint64 largestFile = 1024 * 1024;
const QSize sprite(136, 384);

[[noreturn]] void refuse(const QString& field, const QString& reason)
{
    throw ObjectError(field.isEmpty() ? reason : QStringLiteral("%1: %2").arg(field, reason));
}

// A whole number within the bounds, or the field refused.
qint32 wholeNumber(const QJsonValue& value, const QString& field, qint64 least, qint64 most)
{
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number))
        refuse(field, QStringLiteral("a whole number is needed here."));
    if (number < double(least) || number > double(most))
        refuse(field, QStringLiteral("%1 is not between %2 and %3.").arg(number).arg(least).arg(most));
    return qint32(number);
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

    PaintingObject object;
    if (!top.value(QLatin1String("name")).isString())
        refuse(QStringLiteral("name"), QStringLiteral("the object's name, a text, is needed."));
    object.name = top.value(QLatin1String("name")).toString();

    const QJsonValue sources = top.value(QLatin1String("sources"));
    if (!sources.isArray())
        refuse(QStringLiteral("sources"), QStringLiteral("a list of [width, height] is needed."));
    if (sources.toArray().size() > 3)
        refuse(QStringLiteral("sources"),
               QStringLiteral("an object has one or three source boxes; this one has %1.")
                   .arg(sources.toArray().size()));
    for (qsizetype i = 0; i < sources.toArray().size(); ++i) {
        const QString field = QStringLiteral("sources[%1]").arg(i);
        const QJsonArray size = sources.toArray().at(i).toArray();
        if (!sources.toArray().at(i).isArray() || size.size() != 2)
            refuse(field, QStringLiteral("a [width, height] pair is needed."));
        object.sources.push_back(
            QSize(wholeNumber(size.at(0), field + QStringLiteral("[0]"), 1, largestSource),
                  wholeNumber(size.at(1), field + QStringLiteral("[1]"), 1, largestSource)));
    }

    const QJsonValue sprites = top.value(QLatin1String("sprites"));
    if (!sprites.isArray())
        refuse(QStringLiteral("sprites"), QStringLiteral("a list of sprites is needed."));
    if (sprites.toArray().size() > 2)
        refuse(QStringLiteral("sprites"), QStringLiteral("an object has one or two sprites; this one has %1.")
                                              .arg(sprites.toArray().size()));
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
        if (placements.toArray().size() > mostPlacements)
            refuse(field + QStringLiteral(".placements"),
                   QStringLiteral("a sprite has one to %1 placements; this one has %2.")
                       .arg(mostPlacements)
                       .arg(placements.toArray().size()));
        for (qsizetype p = 0; p < placements.toArray().size(); ++p) {
            const QString at = field + QStringLiteral(".placements[%1]").arg(p);
            const QJsonObject numbers = placements.toArray().at(p).toObject();
            if (!placements.toArray().at(p).isObject())
                refuse(at, QStringLiteral("a placement with its numbers is needed."));
            const auto number = [&](const char* name, qint64 least, qint64 most) {
                return wholeNumber(numbers.value(QLatin1String(name)),
                                   at + QLatin1Char('.') + QLatin1String(name), least, most);
            };
            Placement placement;
            placement.source = number("source", 0, 2);
            const QJsonValue angle = numbers.value(QLatin1String("SkewAngle"));
            if (!angle.isDouble() || !(std::abs(angle.toDouble()) < 89.0))
                refuse(at + QStringLiteral(".SkewAngle"),
                       QStringLiteral("an angle in degrees, between -89 and 89, "
                                      "is needed."));
            placement.SkewAngle = float(angle.toDouble());
            placement.SourceX = number("SourceX", 0, largestSource);
            placement.SourceY = number("SourceY", 0, largestSource);
            placement.SourceWidth = number("SourceWidth", 0, largestSource);
            placement.SourceHeight = number("SourceHeight", 0, largestSource);
            placement.DestinationX = number("DestinationX", -4096, 4096);
            placement.DestinationY = number("DestinationY", -4096, 4096);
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
    const bool shaped = (sources.size() == 1 && (sprites.size() == 1 || sprites.size() == 2)) ||
                        (sources.size() == 3 && sprites.size() == 1);
    if (!shaped)
        refuse(
            QStringLiteral("sprites"),
            QStringLiteral("an object has one source box and one or two sprites, or three source boxes and "
                           "one sprite; this one has %1 and %2.")
                .arg(sources.size())
                .arg(sprites.size()));
    int height = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].width() < 1 || sources[i].height() < 1 || sources[i].width() > largestSource ||
            sources[i].height() > largestSource)
            refuse(QStringLiteral("sources[%1]").arg(i),
                   QStringLiteral("a box is 1 to %1 pixels a side.").arg(largestSource));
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
        // A name as it stands beside the object file on any system: no folder,
        // nothing Windows takes for a device, a stream or a wildcard.
        const bool named = !file.trimmed().isEmpty() && file != QLatin1String(".") &&
                           file != QLatin1String("..") && std::none_of(file.begin(), file.end(), [](QChar c) {
                               return c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c);
                           });
        if (!named)
            refuse(field + QStringLiteral(".file"),
                   QStringLiteral("a file name without a folder is needed, as the outside tool names the "
                                  "sprite (\"%1\" is not one).")
                       .arg(file));
        for (size_t t = 0; t < s; ++t)
            if (QString::compare(sprites[t].file, file, Qt::CaseInsensitive) == 0)
                refuse(field + QStringLiteral(".file"),
                       QStringLiteral("two sprites are named \"%1\".").arg(file));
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
            const QSize box = sources[size_t(placement.source)];
            if (placement.SourceX < 0 || placement.SourceY < 0 ||
                qint64(placement.SourceX) + placement.SourceWidth >= box.width() ||
                qint64(placement.SourceY) + placement.SourceHeight >= box.height() ||
                placement.SourceWidth < 0 || placement.SourceHeight < 0)
                refuse(at, QStringLiteral("it reads outside its source box of %1 by %2 pixels.")
                               .arg(box.width())
                               .arg(box.height()));
            if (!std::isfinite(placement.SkewAngle) || std::abs(placement.SkewAngle) >= 89.0f)
                refuse(at + QStringLiteral(".SkewAngle"),
                       QStringLiteral("an angle between -89 and 89 is needed."));
            if (std::abs(placement.DestinationX) > 4096 || std::abs(placement.DestinationY) > 4096 ||
                !landsInside(placement))
                refuse(at, QStringLiteral("it writes outside its sprite of 136 by 384 pixels."));
        }
    }
}

PaintingObject PaintingObject::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ObjectError(QStringLiteral("%1: it cannot be read (%2).").arg(fileName, file.errorString()));
    // Read to one byte past the most an object file holds: a device or a pipe
    // says no size beforehand.
    const QByteArray json = file.read(largestFile + 1);
    if (json.size() > largestFile)
        throw ObjectError(QStringLiteral("%1: it is more than %2 bytes long, far more than any object file.")
                              .arg(fileName)
                              .arg(largestFile));
    try {
        return fromJson(json);
    } catch (const ObjectError& error) {
        throw ObjectError(QStringLiteral("%1: %2").arg(fileName, error.reason()));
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
    QSaveFile file(fileName);
    const QByteArray json = toJson();
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        throw ObjectError(QStringLiteral("%1: it cannot be written (%2).").arg(fileName, file.errorString()));
}

ObjectTemplate::ObjectTemplate(PaintingObject object, QString fileName)
    : m_object(std::move(object)), m_fileName(std::move(fileName))
{
    const bool threeFrames = m_object.sources.size() == 3;
    const bool twoSprites = m_object.sprites.size() == 2;
    m_record.ChooserOption = 0;
    m_record.ChooserCaption = keep(m_object.name);
    m_record.ChooserGroup = keep(QStringLiteral("Objects of your own"));
    m_record.WindowName =
        keep(QStringLiteral("Object %1").arg(m_fileName.isEmpty() ? QStringLiteral("new") : m_fileName));
    m_record.ObjectName = keep(m_object.name);
    m_record.Layout = threeFrames  ? LayoutKind::ThreeFrame
                      : twoSprites ? LayoutKind::TwoPart
                                   : LayoutKind::SingleFrame;
    // The boxes are named as the editor's layout of that shape names them.
    const char* const threeNames[] = {"Picture3", "Picture2", "Picture4"};
    for (size_t i = 0; i < m_object.sources.size(); ++i)
        m_record.SourceBoxes.push_back({threeFrames ? threeNames[i] : "Picture2", m_object.sources[i].width(),
                                        m_object.sources[i].height()});
    for (size_t s = 0; s < m_object.sprites.size(); ++s) {
        const char* box = s == 0 ? "Picture1" : "Picture3";
        m_record.DestinationBoxes.push_back({box, keep(m_object.sprites[s].file)});
        for (const PaintingObject::Placement& p : m_object.sprites[s].placements)
            m_record.Placements.push_back({m_record.SourceBoxes[size_t(p.source)].BoxName, box, p.SkewAngle,
                                           p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight,
                                           p.DestinationX, p.DestinationY});
    }
    // Two sprites painted at one slant are two wall tiles; at two, two views.
    m_record.ShowsOverlapNote = twoSprites && m_object.sprites[0].placements.front().SkewAngle ==
                                                  m_object.sprites[1].placements.front().SkewAngle;
    m_record.hasWindowIcon = true;
    m_record.assetName = nullptr;
    m_record.ownObject = true;
}

const char* ObjectTemplate::keep(const QString& text)
{
    m_texts.push_back(text.toUtf8());
    return m_texts.back().constData();
}
