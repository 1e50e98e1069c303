#include "Paintings.h"

#include "Sketch.h"

QImage Paintings::draw(const QString& name, QSize size)
{
    Sketch s(size);
    const uint hash = qHash(name);
    s.fill(qRgb(hash & 0xFF, (hash >> 8) & 0xFF, (hash >> 16) & 0x7F));
    for (int i = 0; i < size.width(); i += 6)
        s.line(i, 0, i + size.height() / 2.0, size.height(), 2, qRgb(240, 240, 240));
    return s.finish();
}
