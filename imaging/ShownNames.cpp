#include "imaging/ShownNames.h"

#include <QDir>

namespace {

// The characters that act on how text is shown instead of being shown: those
// a terminal obeys, those that break a line, and those that turn text around.
// Joiners and other format characters that scripts need stay as they are.
bool actsOnText(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

namespace ShownNames {

QString printable(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (!actsOnText(c.unicode())) {
            shown += c;
            continue;
        }
        const bool small = c.unicode() < 0x100;
        shown += (small ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
                 QString::number(c.unicode(), 16).toUpper().rightJustified(small ? 2 : 4, u'0');
    }
    return shown;
}

QString native(const QString& path)
{
    return printable(QDir::toNativeSeparators(path));
}

} // namespace ShownNames
