#pragma once

#include <QByteArray>
#include <QtEndian>

#include <optional>

// Reads numbers from a chunk's bytes, never past its end: a read that would go
// past it gives nothing, so every caller says in its own words what is missing.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray& bytes, qsizetype start = 0) : m_bytes(bytes), m_at(start) {}

    qsizetype position() const { return m_at; }
    qsizetype left() const { return m_at <= m_bytes.size() ? m_bytes.size() - m_at : 0; }
    bool skip(qsizetype count)
    {
        if (count < 0 || count > left())
            return false;
        m_at += count;
        return true;
    }

    std::optional<quint8> u8() { return take<quint8>(); }
    std::optional<quint16> u16() { return take<quint16>(); }
    std::optional<quint32> u32() { return take<quint32>(); }
    std::optional<qint16> i16() { return take<qint16>(); }
    std::optional<qint32> i32() { return take<qint32>(); }
    std::optional<quint32> u32BigEndian() { return take<quint32, true>(); }
    std::optional<quint16> u16BigEndian() { return take<quint16, true>(); }

private:
    template <typename T, bool bigEndian = false>
    std::optional<T> take()
    {
        if (left() < qsizetype(sizeof(T)))
            return std::nullopt;
        const char* at = m_bytes.constData() + m_at;
        const T value = bigEndian ? qFromBigEndian<T>(at) : qFromLittleEndian<T>(at);
        m_at += sizeof(T);
        return value;
    }

    const QByteArray& m_bytes;
    qsizetype m_at;
};
