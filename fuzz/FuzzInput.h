#pragma once

#include <QByteArrayView>
#include <QList>
#include <QSize>

// How the fuzz target reads its input: the first byte chooses the source box the
// picture is opened for, the rest is the file. The regression test reads the
// inputs it keeps the same way, so each replays exactly as it was found.
struct FuzzInput
{
    QSize box;           // the source box the picture is stretched into
    QSize atLeast;       // what the loader is asked for: the box, or nothing for the whole picture
    QByteArrayView file; // the picture file's bytes

    // An input of no bytes at all is an empty file opened for the first box.
    static FuzzInput split(QByteArrayView input);

    // The sizes of every source box of the catalogue, each once, in catalogue
    // order. The first byte modulo one more than their number picks one; the one
    // beyond the last asks for the whole picture and paints it into the largest box.
    static QList<QSize> boxSizes();
};
