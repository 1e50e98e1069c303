#pragma once

#include "painting/PaintingTemplate.h"

#include <QString>

// The fixed list of the 24 painting objects this program repaints.
namespace TemplateCatalogue {

// All records in chooser order, option 1 first.
const std::vector<PaintingTemplate>& all();

// The record of chooser option 1 to 24, or nullptr.
const PaintingTemplate* byChooserOption(int option);

// The record whose editor window has this name, or nullptr.
const PaintingTemplate* byWindowName(const QString& windowName);

// The records whose chooser caption a user's words name: ignoring case and
// spaces, the one caption they spell out in full, else every caption they begin
// ("still" is Still Life Fruit; "retro" names three). In chooser order.
std::vector<const PaintingTemplate*> byCaption(const QString& words);

} // namespace TemplateCatalogue
