#pragma once

#include <QByteArrayView>

#include <functional>
#include <optional>

// An HEVC picture's coded stream as a HEIF item holds it, read where it lies:
// the parameter sets of the item's decoder configuration ('hvcC'), then the
// item's data, each NAL unit after its length. Nothing is copied, so a tile
// that a grid names many times costs its bytes once; the file must outlive
// the stream.
class HevcStream
{
public:
    HevcStream() = default; // no units at all

    // Nothing when the configuration or the data is cut short, or a unit runs
    // past its end.
    static std::optional<HevcStream> read(QByteArrayView configuration, QByteArrayView data);

    // Hands every NAL unit to unit in order, the parameter sets first; stops at
    // the first for which unit returns false, and then returns false.
    bool forEachUnit(const std::function<bool(QByteArrayView unit)>& unit) const;

    // The item's data, which is most of what decoding reads.
    QByteArrayView data() const { return m_data; }

private:
    HevcStream(QByteArrayView configuration, QByteArrayView data)
        : m_configuration(configuration), m_data(data)
    {}

    QByteArrayView m_configuration;
    QByteArrayView m_data;
};
