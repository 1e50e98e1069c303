#pragma once

#include "painting/PaintingTemplate.h"

#include <QPoint>
#include <QRect>

#include <vector>

// Where the editor's controls stand: one table per layout. The record's lists of
// boxes say which box goes where, in their order; positions are relative to the
// frame that holds the control.
struct EditorLayout
{
    struct SourceRow
    {
        QPoint box;
        const char* openButton;
        QRect openGeometry;
        const char* part; // how a screen reader tells the row apart, or nothing
    };
    struct DestinationColumn
    {
        QPoint box;
        const char* saveButton;
        QRect saveGeometry;
    };

    QRect loadFrame;
    std::vector<SourceRow> sources;
    QRect createButton;
    QRect overlapNote;
    QRect paintingFrame;
    std::vector<DestinationColumn> destinations;
    QRect clearButton;
    QRect okButton;
    QRect cancelButton;
    QSize clientSize;

    // A built-in painting's layout is its kind's table; a player's own object is
    // laid out for its boxes' sizes, its source boxes above their buttons.
    static EditorLayout of(const PaintingTemplate& record);
};
