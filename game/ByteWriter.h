/*
 * Appends fixed-width numbers and raw bytes to the end of a QByteArray it holds by reference. The
 * array must outlive the writer, and each call only appends, so bytes go out in call order.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

// Appends numbers to a chunk's bytes: little-endian, as chunk data is, unless
// a name says otherwise.
class ByteWriter
{
public:
    explicit ByteWriter(QByteArray& bytes) : m_bytes(bytes) {}

    void u8(quint8 value) { m_bytes.append(char(value)); }
    void u16(quint16 value) { put(value); }
    void u32(quint32 value) { put(value); }
    void i16(qint16 value) { put(value); }
    void u16BigEndian(quint16 value)
    {
        char bytes[2];
        qToBigEndian(value, bytes);
        m_bytes.append(bytes, 2);
    }
    void u32BigEndian(quint32 value)
    {
        char bytes[4];
        qToBigEndian(value, bytes);
        m_bytes.append(bytes, 4);
    }
    void bytes(const QByteArray& more) { m_bytes.append(more); }

private:
    template <typename T>
    void put(T value)
    {
        // Writes the value's bytes little-endian into a buffer the size of T, then appends them
        // all, so u16 adds two bytes and u32 four.
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, sizeof(T));
    }

    QByteArray& m_bytes;
};
