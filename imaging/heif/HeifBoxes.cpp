#include "imaging/heif/HeifBoxes.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

using Box = HeifBoxes::Box;

// The boxes laid one after another in data; stops at the first one whose size
// does not fit, which is all a damaged file can give.
QList<HeifBoxes::Box> boxesIn(QByteArrayView data)
{
    QList<HeifBoxes::Box> boxes;
    qsizetype pos = 0;
    while (data.size() - pos >= 8) {
        quint64 size = qFromBigEndian<quint32>(data.data() + pos);
        qsizetype header = 8;
        if (size == 1) {
            if (data.size() - pos < 16)
                break;
            size = qFromBigEndian<quint64>(data.data() + pos + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(data.size() - pos);
        }
        if (size < quint64(header) || size > quint64(data.size() - pos))
            break;
        boxes.append({data.sliced(pos + 4, 4), data.sliced(pos + header, qsizetype(size) - header)});
        pos += qsizetype(size);
    }
    return boxes;
}

std::optional<QByteArrayView> child(QByteArrayView data, QByteArrayView type)
{
    for (const HeifBoxes::Box& box : boxesIn(data))
        if (box.type == type)
            return box.payload;
    return std::nullopt;
}

// Full boxes start with a version byte and three bytes of flags.
constexpr qsizetype fullBoxHeader = 4;

std::optional<HeifCoding> codingOf(const HeifBoxes::Box& property)
{
    const QByteArrayView data = property.payload;
    if (property.type == "hvcC" && data.size() > 16) {
        // chroma_format_idc: 0 grey, 1 4:2:0, 2 4:2:2, 3 4:4:4
        const int format = quint8(data[16]) & 3;
        return HeifCoding{format == 1 || format == 2 ? 1 : 0, format == 1 ? 1 : 0, format == 0};
    }
    if (property.type == "av1C" && data.size() > 2) {
        const int flags = quint8(data[2]);
        return HeifCoding{(flags >> 3) & 1, (flags >> 2) & 1, ((flags >> 4) & 1) != 0};
    }
    return std::nullopt;
}

// Big-endian numbers read one after another. Reading past the end yields 0 and
// leaves the reader failed for good, so a run of reads is checked once.
class NumberReader
{
public:
    explicit NumberReader(QByteArrayView data) : m_data(data) {}

    quint64 take(int bytes)
    {
        if (!m_ok || bytes < 0 || bytes > 8 || m_data.size() - m_pos < bytes) {
            m_ok = false;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(m_data[m_pos++]);
        return value;
    }
    bool ok() const { return m_ok; }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

bool isDerived(QByteArrayView type)
{
    return type == "grid" || type == "iovl" || type == "iden";
}

} // namespace

HeifBoxes::HeifBoxes(QByteArrayView file) : m_file(file)
{
    const auto meta = child(file, "meta");
    if (!meta || meta->size() < fullBoxHeader)
        return;
    const QByteArrayView contents = meta->sliced(fullBoxHeader);
    m_idat = child(contents, "idat");
    readItemInfo(contents);
    readReferences(contents);
    readProperties(contents);
    readLocations(contents);
}

// The types named by 'infe' entries of version 2 and later.
void HeifBoxes::readItemInfo(QByteArrayView meta)
{
    const auto iinf = child(meta, "iinf");
    if (!iinf || iinf->size() < fullBoxHeader)
        return;
    const qsizetype entriesStart = fullBoxHeader + (quint8((*iinf)[0]) == 0 ? 2 : 4);
    for (const Box& infe :
         boxesIn(iinf->size() >= entriesStart ? iinf->sliced(entriesStart) : QByteArrayView())) {
        NumberReader reader(infe.payload);
        const int version = int(reader.take(1));
        reader.take(3); // flags
        if (infe.type != "infe" || version < 2)
            continue;
        const quint64 id = reader.take(version == 2 ? 2 : 4);
        reader.take(2); // protection index
        const qsizetype typeAt = fullBoxHeader + (version == 2 ? 2 : 4) + 2;
        reader.take(4);
        if (reader.ok())
            m_types.insert(quint32(id), infe.payload.sliced(typeAt, 4));
    }
}

// The 'dimg' references of derived items, and the 'auxl' references of
// auxiliary items such as an alpha plane.
void HeifBoxes::readReferences(QByteArrayView meta)
{
    const auto iref = child(meta, "iref");
    if (!iref || iref->size() < fullBoxHeader)
        return;
    const int idBytes = quint8((*iref)[0]) == 0 ? 2 : 4;
    for (const Box& reference : boxesIn(iref->sliced(fullBoxHeader))) {
        const bool derived = reference.type == "dimg";
        if (!derived && reference.type != "auxl")
            continue;
        NumberReader reader(reference.payload);
        const quint64 from = reader.take(idBytes);
        const quint64 count = reader.take(2);
        for (quint64 i = 0; i < count && reader.ok(); ++i) {
            const quint64 to = reader.take(idBytes);
            if (!reader.ok())
                break;
            if (derived)
                m_sources[quint32(from)].append(quint32(to));
            else
                m_auxiliaries.insert(quint32(to), quint32(from));
        }
    }
}

// The property boxes ('ipco') and which items each 'ipma' entry gives them to.
// An 'ipma' cut short ends the reading of associations there.
void HeifBoxes::readProperties(QByteArrayView meta)
{
    const auto iprp = child(meta, "iprp");
    if (!iprp)
        return;
    const auto ipco = child(*iprp, "ipco");
    if (!ipco)
        return;
    m_properties = boxesIn(*ipco);

    for (const Box& ipma : boxesIn(*iprp)) {
        if (ipma.type != "ipma" || ipma.payload.size() < fullBoxHeader + 4)
            continue;
        const QByteArrayView data = ipma.payload;
        const int version = quint8(data[0]);
        const bool wideIndices = (quint8(data[3]) & 1) != 0;
        const qsizetype idSize = version < 1 ? 2 : 4;
        const qsizetype indexSize = wideIndices ? 2 : 1;
        const quint32 entries = qFromBigEndian<quint32>(data.data() + 4);
        qsizetype pos = fullBoxHeader + 4;
        for (quint32 entry = 0; entry < entries; ++entry) {
            if (data.size() - pos < idSize + 1)
                return;
            const quint32 id = version < 1 ? qFromBigEndian<quint16>(data.data() + pos)
                                           : qFromBigEndian<quint32>(data.data() + pos);
            const int count = quint8(data[pos + idSize]);
            pos += idSize + 1;
            if (data.size() - pos < count * indexSize)
                return;
            for (int i = 0; i < count; ++i, pos += indexSize) {
                // The top bit marks the property essential; the rest is its 1-based place in ipco.
                const int index = wideIndices ? (qFromBigEndian<quint16>(data.data() + pos) & 0x7FFF)
                                              : (quint8(data[pos]) & 0x7F);
                if (index >= 1 && index <= m_properties.size())
                    m_associations[id].append(index - 1);
            }
        }
    }
}

// Where each item's data lies ('iloc'): the first entry of an item counts, and
// the entries up to one that is cut short.
void HeifBoxes::readLocations(QByteArrayView meta)
{
    const auto iloc = child(meta, "iloc");
    if (!iloc)
        return;
    NumberReader reader(*iloc);
    const int version = int(reader.take(1));
    reader.take(3); // flags
    const int sizes = int(reader.take(1));
    const int moreSizes = int(reader.take(1));
    const int offsetSize = sizes >> 4;
    const int lengthSize = sizes & 15;
    const int baseOffsetSize = moreSizes >> 4;
    const int indexSize = version >= 1 ? moreSizes & 15 : 0;
    const quint64 items = reader.take(version < 2 ? 2 : 4);
    for (quint64 item = 0; item < items && reader.ok(); ++item) {
        const quint64 id = reader.take(version < 2 ? 2 : 4);
        Location location;
        location.method = version >= 1 ? int(reader.take(2) & 15) : 0;
        reader.take(2); // data reference
        location.base = reader.take(baseOffsetSize);
        location.extents = reader.take(2);
        for (quint64 extent = 0; extent < location.extents && reader.ok(); ++extent) {
            reader.take(indexSize);
            const quint64 extentOffset = reader.take(offsetSize);
            const quint64 extentLength = reader.take(lengthSize);
            if (extent == 0) {
                location.offset = extentOffset;
                location.length = extentLength;
            }
        }
        if (reader.ok() && !m_locations.contains(quint32(id)))
            m_locations.insert(quint32(id), location);
    }
}

QList<Box> HeifBoxes::propertiesOf(quint32 itemId) const
{
    QList<Box> found;
    for (const qsizetype index : m_associations.value(itemId))
        found.append(m_properties[index]);
    return found;
}

// The bytes of the first extent of the item's data: in the file itself, or in
// the 'idat' box.
std::optional<QByteArrayView> HeifBoxes::itemData(quint32 itemId) const
{
    const auto found = m_locations.constFind(itemId);
    if (found == m_locations.constEnd())
        return std::nullopt;
    const Location& location = *found;
    std::optional<QByteArrayView> source;
    if (location.method == 0)
        source = m_file;
    else if (location.method == 1)
        source = m_idat;
    if (location.extents == 0 || !source)
        return std::nullopt;
    const quint64 available = quint64(source->size());
    if (location.base > available || location.offset > available - location.base)
        return std::nullopt;
    const quint64 start = location.base + location.offset;
    const quint64 rest = available - start;
    return source->sliced(qsizetype(start),
                          qsizetype(location.length == 0 ? rest : std::min(location.length, rest)));
}

// The canvas a grid or an overlay declares in its data; invalid when the data
// cannot be found or is cut short.
QSize HeifBoxes::canvasOf(quint32 itemId, QByteArrayView type) const
{
    const auto data = itemData(itemId);
    if (!data)
        return {};
    NumberReader reader(*data);
    reader.take(1); // version
    const int flags = int(reader.take(1));
    // A grid's rows and columns, each less one; an overlay's fill colour.
    reader.take(type == "grid" ? 2 : 8);
    const int sideBytes = (flags & 1) != 0 ? 4 : 2;
    const quint64 width = reader.take(sideBytes);
    const quint64 height = reader.take(sideBytes);
    if (!reader.ok())
        return {};
    return QSize(int(std::min<quint64>(width, INT_MAX)), int(std::min<quint64>(height, INT_MAX)));
}

std::optional<QSize> HeifBoxes::largestCanvas(quint32 itemId) const
{
    // Every item the picture is made from, and every alpha of one, each once
    // however the references loop; coded pictures have no canvas, libheif sizes them.
    QList<quint32> toVisit{itemId};
    QSet<quint32> seen{itemId};
    std::optional<QSize> largest;
    while (!toVisit.isEmpty()) {
        const quint32 id = toVisit.takeLast();
        // libheif decodes a picture's alpha along with it, and a derived alpha on a
        // canvas of its own, whether the picture itself is coded or derived.
        for (const quint32 auxiliary : m_auxiliaries.values(id)) {
            if (!seen.contains(auxiliary) && isDerived(m_types.value(auxiliary))) {
                seen.insert(auxiliary);
                toVisit.append(auxiliary);
            }
        }
        const QByteArrayView type = m_types.value(id);
        if (!isDerived(type))
            continue;
        // Coded sources too: they have no canvas, but may have an alpha that has one.
        for (const quint32 source : m_sources.value(id)) {
            if (!seen.contains(source)) {
                seen.insert(source);
                toVisit.append(source);
            }
        }
        if (type == "iden")
            continue;
        const QSize canvas = canvasOf(id, type);
        if (!canvas.isValid())
            return QSize();
        if (!largest ||
            qint64(canvas.width()) * canvas.height() > qint64(largest->width()) * largest->height())
            largest = canvas;
    }
    return largest;
}

std::optional<int> HeifBoxes::orientation(quint32 itemId) const
{
    // The turn and mirror so far as the mirror of left and right that comes
    // first (or not at all), then quarter turns clockwise: every sequence of
    // turns and mirrors amounts to one of these eight, as to one EXIF value.
    int clockwise = 0;
    bool mirrored = false;
    bool any = false;
    for (const Box& property : propertiesOf(itemId)) {
        if (property.payload.isEmpty() || (property.type != "irot" && property.type != "imir"))
            continue;
        any = true;
        const int value = quint8(property.payload[0]);
        if (property.type == "irot") {
            clockwise = (clockwise - (value & 3) + 4) % 4; // its quarter turns are anticlockwise
        } else {
            // Left and right swapped after a turn is the opposite turn after
            // them; top and bottom swapped is that, then a half turn.
            clockwise = ((value & 1) == 1 ? 4 - clockwise : 6 - clockwise) % 4;
            mirrored = !mirrored;
        }
    }
    if (!any)
        return std::nullopt;
    constexpr int plain[] = {1, 6, 3, 8};
    constexpr int mirroredFirst[] = {2, 7, 4, 5};
    return mirrored ? mirroredFirst[clockwise] : plain[clockwise];
}

bool HeifBoxes::needsLibheifToTurn(quint32 itemId) const
{
    int turns = 0, mirrors = 0;
    for (const Box& property : propertiesOf(itemId)) {
        if (property.type == "clap")
            return true;
        turns += property.type == "irot" ? 1 : 0;
        mirrors += property.type == "imir" ? 1 : 0;
    }
    return turns > 1 || mirrors > 1;
}

std::optional<HeifCoding> HeifBoxes::coding(quint32 itemId) const
{
    for (const Box& property : propertiesOf(itemId))
        if (const auto coding = codingOf(property))
            return coding;
    // A grid item has no configuration of its own; its tiles share one. Any other
    // configuration may come first among the properties, such as the alpha's,
    // which is grey: the items it is made from are asked first.
    QSet<quint32> seen{itemId};
    for (QList<quint32> sources = m_sources.value(itemId); !sources.isEmpty();) {
        const quint32 source = sources.takeFirst();
        if (seen.contains(source))
            continue;
        seen.insert(source);
        for (const Box& property : propertiesOf(source))
            if (const auto coding = codingOf(property))
                return coding;
        sources += m_sources.value(source);
    }
    for (const Box& property : m_properties)
        if (const auto coding = codingOf(property))
            return coding;
    return std::nullopt;
}

// A coded item's properties, when none asks for more than decoding its stream
// and, where allowed, turning what comes out: its decoder configuration
// ('hvcC') then, and its size ('ispe') if it has one. Nothing where a crop or
// what libheif alone knows is asked for.
std::optional<HeifBoxes::PlainProperties> HeifBoxes::plainProperties(quint32 itemId, bool turnsAllowed) const
{
    PlainProperties found;
    for (const Box& property : propertiesOf(itemId)) {
        if (property.type == "hvcC") {
            found.configuration = property.payload;
        } else if (property.type == "ispe") {
            NumberReader reader(property.payload);
            reader.take(fullBoxHeader);
            const quint64 width = reader.take(4), height = reader.take(4);
            if (reader.ok() && width <= INT_MAX && height <= INT_MAX)
                found.size = QSize(int(width), int(height));
        } else if (property.type != "colr" && property.type != "pixi" &&
                   !(turnsAllowed && (property.type == "irot" || property.type == "imir"))) {
            return std::nullopt;
        }
    }
    return found;
}

// Whether libheif decodes a picture beside the item along with it: an alpha
// plane ('auxC' naming one of its kinds), or an auxiliary picture whose kind
// cannot be read, which libheif may take for one or refuse. A depth map or an
// HDR gain map it leaves alone.
bool HeifBoxes::hasOwnPlanesBeside(quint32 itemId) const
{
    for (const quint32 auxiliary : m_auxiliaries.values(itemId)) {
        std::optional<QByteArrayView> kind;
        for (const Box& property : propertiesOf(auxiliary)) {
            const qsizetype end = property.payload.indexOf('\0', fullBoxHeader);
            if (property.type == "auxC" && property.payload.size() > fullBoxHeader && end >= 0)
                kind = property.payload.sliced(fullBoxHeader, end - fullBoxHeader);
        }
        if (!kind || *kind == "urn:mpeg:hevc:2015:auxid:1" || *kind == "urn:mpeg:avc:2015:auxid:1" ||
            *kind == "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha")
            return true;
    }
    return false;
}

std::optional<HevcStream> HeifBoxes::codedStream(quint32 itemId, bool turnsAllowed) const
{
    if (m_types.value(itemId) != "hvc1" || hasOwnPlanesBeside(itemId))
        return std::nullopt;
    const std::optional<PlainProperties> properties = plainProperties(itemId, turnsAllowed);
    const auto location = m_locations.constFind(itemId);
    const std::optional<QByteArrayView> data = itemData(itemId);
    if (!properties || location == m_locations.constEnd() || location->extents != 1 || !data)
        return std::nullopt;
    return HevcStream::read(properties->configuration, *data);
}

std::optional<HevcStream> HeifBoxes::hevcStream(quint32 itemId) const
{
    return codedStream(itemId, true);
}

std::optional<HevcGrid> HeifBoxes::hevcGrid(quint32 itemId) const
{
    if (m_types.value(itemId) != "grid" || hasOwnPlanesBeside(itemId) || !plainProperties(itemId, true))
        return std::nullopt;
    const std::optional<QByteArrayView> data = itemData(itemId);
    if (!data)
        return std::nullopt;
    NumberReader reader(*data);
    reader.take(1); // version
    const int sideBytes = (reader.take(1) & 1) != 0 ? 4 : 2;
    HevcGrid grid;
    grid.rows = int(reader.take(1)) + 1;
    grid.columns = int(reader.take(1)) + 1;
    const quint64 width = reader.take(sideBytes), height = reader.take(sideBytes);
    if (!reader.ok() || width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    grid.size = QSize(int(width), int(height));

    // Tiles of one size, each an HEVC picture alone, each item's stream taken
    // once however often the grid names it. Items whose data overlap could
    // still make the file read many times over: their data together must fit
    // in the file.
    const QList<quint32> tiles = m_sources.value(itemId);
    if (tiles.size() != qsizetype(grid.rows) * grid.columns)
        return std::nullopt;
    QHash<quint32, qsizetype> streamOf;
    qint64 dataBytes = 0;
    for (const quint32 tile : tiles) {
        const auto known = streamOf.constFind(tile);
        if (known != streamOf.constEnd()) {
            grid.places.append(*known);
            continue;
        }
        const std::optional<PlainProperties> properties = plainProperties(tile, false);
        const std::optional<HevcStream> stream = codedStream(tile, false);
        if (!stream || !properties || properties->size.isEmpty() ||
            (!grid.streams.isEmpty() && properties->size != grid.tileSize))
            return std::nullopt;
        dataBytes += stream->data().size();
        if (dataBytes > m_file.size())
            return std::nullopt;
        grid.tileSize = properties->size;
        streamOf.insert(tile, grid.streams.size());
        grid.places.append(grid.streams.size());
        grid.streams.append(*stream);
    }
    if (!grid.isLaidOutWhole())
        return std::nullopt;
    return grid;
}
