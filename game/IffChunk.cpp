#include "game/IffChunk.h"

namespace {

// Windows-1252's 0x80..0x9F; the rest of the code page is Latin-1. The five
// bytes it leaves undefined are shown as U+FFFD.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

QString IffChunk::name() const
{
    QString text;
    for (const char byte : label) {
        const auto code = quint8(byte);
        if (code == 0)
            break;
        // A control character would reach a terminal as it is: shown as U+FFFD.
        if (code < 0x20 || code == 0x7F)
            text += QChar(0xFFFD);
        else
            text += QChar(code >= 0x80 && code < 0xA0 ? windows1252High[code - 0x80] : char16_t(code));
    }
    return text;
}

QString IffChunk::describe() const
{
    QString text = QStringLiteral("%1 #%2").arg(QString::fromLatin1(type)).arg(id);
    const QString labelText = name();
    if (!labelText.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(labelText);
    return text;
}
