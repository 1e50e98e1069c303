#pragma once

#include <QColor>
#include <QtGlobal>

// Colours travel through the program as the graphics interface's 32-bit values,
// 0x00BBGGRR with red in the low byte, exactly as a pixel is read and written.
using OleColour = quint32;

inline constexpr OleColour CLR_INVALID = 0xFFFFFFFFu;

constexpr OleColour toOleColour(QRgb rgb)
{
    return (quint32(qBlue(rgb)) << 16) | (quint32(qGreen(rgb)) << 8) | quint32(qRed(rgb));
}

constexpr QRgb fromOleColour(OleColour colour)
{
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}
