#include "ui/windows/EditorLayout.h"

namespace {

// The painting side of the layouts with one sprite.
void oneSprite(EditorLayout& layout)
{
    layout.paintingFrame = {216, 32, 265, 409};
    layout.destinations = {{{8, 16}, "Command3", {152, 16, 105, 25}}};
    layout.clearButton = {152, 48, 105, 25};
    layout.okButton = {152, 344, 105, 25};
    layout.cancelButton = {152, 376, 105, 25};
}

} // namespace

EditorLayout EditorLayout::of(const PaintingTemplate& record)
{
    EditorLayout layout;
    switch (record.Layout) {
    case LayoutKind::SingleFrame:
        layout.loadFrame = {8, 32, 201, 409};
        layout.sources = {{{8, 16}, "Command1", {72, 16, 121, 25}, nullptr}};
        layout.createButton = {72, 48, 121, 25};
        oneSprite(layout);
        break;
    case LayoutKind::ThreeFrame:
        // Top to bottom in the order of the painting's three frames.
        layout.loadFrame = {8, 32, 201, 409};
        layout.sources = {{{8, 16}, "Command7", {56, 16, 137, 25}, "top frame"},
                          {{8, 72}, "Command1", {56, 72, 137, 25}, "middle frame"},
                          {{8, 128}, "Command8", {56, 128, 137, 25}, "bottom frame"}};
        layout.createButton = {8, 184, 185, 25};
        oneSprite(layout);
        break;
    case LayoutKind::TwoPart: {
        // The source box and the buttons beneath it stand where its size allows.
        const int left = record.sourceBoxLeft;
        const int top = record.buttonTop;
        layout.loadFrame = {8, 32, 171, 473};
        layout.sources = {{{left, 16}, "Command1", {8, top, 153, 25}, nullptr}};
        layout.createButton = {8, top + 32, 153, 25};
        layout.overlapNote = {8, top + 72, 153, 97};
        layout.paintingFrame = {184, 32, 299, 473};
        layout.destinations = {{{8, 16}, "Command3", {8, 408, 137, 25}},
                               {{152, 16}, "Command7", {152, 408, 137, 25}}};
        layout.clearButton = {8, 440, 89, 25};
        layout.okButton = {104, 440, 89, 25};
        layout.cancelButton = {200, 440, 89, 25};
        break;
    }
    }
    return layout;
}
