#include "imaging/heif/HevcStream.h"

#include <climits>

namespace {

// The configuration holds arrays of parameter sets from byte 23 on, each set
// after its length in two bytes; byte 21 gives the size of the lengths in the
// data (1, 2 or 4 bytes). No unit is longer than a decoder takes in one call.
bool walk(QByteArrayView configuration, QByteArrayView data,
          const std::function<bool(QByteArrayView unit)>& unit)
{
    if (configuration.size() < 23)
        return false;
    const auto byte = [](QByteArrayView bytes, qsizetype at) { return qsizetype(uchar(bytes[at])); };
    qsizetype at = 23;
    for (qsizetype array = byte(configuration, 22); array > 0; --array) {
        if (configuration.size() - at < 3)
            return false;
        qsizetype units = (byte(configuration, at + 1) << 8) | byte(configuration, at + 2);
        for (at += 3; units > 0; --units) {
            if (configuration.size() - at < 2)
                return false;
            const qsizetype size = (byte(configuration, at) << 8) | byte(configuration, at + 1);
            if (configuration.size() - at - 2 < size || !unit(configuration.sliced(at + 2, size)))
                return false;
            at += 2 + size;
        }
    }
    const int lengthBytes = int(byte(configuration, 21) & 3) + 1;
    for (qsizetype next = 0; next < data.size();) {
        if (data.size() - next < lengthBytes)
            return false;
        qsizetype size = 0;
        for (int i = 0; i < lengthBytes; ++i)
            size = (size << 8) | byte(data, next + i);
        if (size > data.size() - next - lengthBytes || size > INT_MAX ||
            !unit(data.sliced(next + lengthBytes, size)))
            return false;
        next += lengthBytes + size;
    }
    return true;
}

} // namespace

std::optional<HevcStream> HevcStream::read(QByteArrayView configuration, QByteArrayView data)
{
    if (!walk(configuration, data, [](QByteArrayView) { return true; }))
        return std::nullopt;
    return HevcStream(configuration, data);
}

bool HevcStream::forEachUnit(const std::function<bool(QByteArrayView unit)>& unit) const
{
    // A default stream has no configuration: it has no units either.
    return m_configuration.isEmpty() || walk(m_configuration, m_data, unit);
}
