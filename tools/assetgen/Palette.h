#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

// A sprite palette: 256 entries, the key colour in exactly one of them, the other
// 255 chosen by median cut from the colours the sprites use.
class Palette
{
public:
    // The images' pixels of the key colour are left out; keyIndex is where it goes.
    static Palette build(const QList<QImage>& images, QRgb keyColour, int keyIndex);

    const QList<QRgb>& colours() const { return m_colours; }
    int keyIndex() const { return m_keyIndex; }

    // The entry for a colour: the key's own for the key colour, otherwise the
    // nearest other entry (squared distance in RGB, lowest index on a tie).
    int indexOf(QRgb colour) const;

private:
    QList<QRgb> m_colours;
    QRgb m_key = 0;
    int m_keyIndex = 0;
};
