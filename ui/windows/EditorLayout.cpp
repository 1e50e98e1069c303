#include "ui/windows/EditorLayout.h"

#include <algorithm>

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

// A player's object: each source box at its own size in the middle of the
// frame, its Open Image button beneath it; the painting side as a built-in
// painting with as many sprites has it, lowered where the sources need more.
EditorLayout ownObject(const PaintingTemplate& record)
{
    EditorLayout layout;
    int widest = 0;
    for (const SourceBox& box : record.SourceBoxes)
        widest = std::max(widest, box.Width + 4);
    const bool two = record.DestinationBoxes.size() == 2;
    // As wide as the built-in editors at least (489 pixels), for the title line.
    const int paintingSide = two ? 8 + 5 + 299 + 8 : 8 + 7 + 265 + 8;
    const int loadWidth = std::max(489 - paintingSide, widest + 16);
    const bool three = record.SourceBoxes.size() == 3;
    const char* const buttons[] = {three ? "Command7" : "Command1", "Command1", "Command8"};
    const char* const parts[] = {"top frame", "middle frame", "bottom frame"};
    int top = 16;
    for (size_t i = 0; i < record.SourceBoxes.size(); ++i) {
        const SourceBox& box = record.SourceBoxes[i];
        layout.sources.push_back({{(loadWidth - box.Width - 4) / 2, top},
                                  buttons[i],
                                  {8, top + box.Height + 4 + 8, loadWidth - 16, 25},
                                  three ? parts[i] : nullptr});
        top += box.Height + 4 + 8 + 25 + 12;
    }
    layout.createButton = {8, top, loadWidth - 16, 25};
    top += 25 + 15;
    if (record.ShowsOverlapNote) {
        layout.overlapNote = {8, top, loadWidth - 16, 97};
        top += 97 + 8;
    }
    const int height = std::max(two ? 473 : 409, top);
    layout.loadFrame = {8, 32, loadWidth, height};
    const int right = layout.loadFrame.right() + 1 + (two ? 5 : 7);
    if (two) {
        layout.paintingFrame = {right, 32, 299, height};
        layout.destinations = {{{8, 16}, "Command3", {8, 408, 137, 25}},
                               {{152, 16}, "Command7", {152, 408, 137, 25}}};
        layout.clearButton = {8, 440, 89, 25};
        layout.okButton = {104, 440, 89, 25};
        layout.cancelButton = {200, 440, 89, 25};
    } else {
        layout.paintingFrame = {right, 32, 265, height};
        layout.destinations = {{{8, 16}, "Command3", {152, 16, 105, 25}}};
        layout.clearButton = {152, 48, 105, 25};
        layout.okButton = {152, 344, 105, 25};
        layout.cancelButton = {152, 376, 105, 25};
    }
    layout.clientSize = QSize(layout.paintingFrame.right() + 1 + 8, 32 + height + 8);
    return layout;
}

} // namespace

EditorLayout EditorLayout::of(const PaintingTemplate& record)
{
    if (record.ownObject)
        return ownObject(record);
    EditorLayout layout;
    layout.clientSize = record.clientSize;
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
