/*
 * Splits a fuzz input into a source box, gathered once per size from the template catalogue, and
 * the file bytes after the first byte.
 */
#include "fuzz/FuzzInput.h"

#include "painting/TemplateCatalogue.h"

QList<QSize> FuzzInput::boxSizes()
{
    QList<QSize> sizes;
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        for (const SourceBox& box : record.SourceBoxes)
            if (!sizes.contains(QSize(box.Width, box.Height)))
                sizes.append(QSize(box.Width, box.Height));
    return sizes;
}

FuzzInput FuzzInput::split(QByteArrayView input)
{
    const QList<QSize> sizes = boxSizes();
    FuzzInput result;
    // With three sizes, a first byte of 7 gives 7 % 4 = 3, one past the last, which asks for the
    // whole picture.
    const qsizetype choice = input.isEmpty() ? 0 : quint8(input.front()) % (sizes.size() + 1);
    if (choice < sizes.size()) {
        result.box = sizes[choice];
        result.atLeast = result.box;
    } else {
        // atLeast stays default-constructed here, and the largest box by area wins, the first
        // found on ties.
        result.box = QSize(0, 0);
        for (QSize size : sizes)
            if (qint64(size.width()) * size.height() > qint64(result.box.width()) * result.box.height())
                result.box = size;
    }
    // An empty input stays empty, since there is no chooser byte to drop.
    result.file = input.isEmpty() ? input : input.sliced(1);
    return result;
}
