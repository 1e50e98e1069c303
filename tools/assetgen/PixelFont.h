#pragma once

#include <array>

// Our own 5 by 7 capitals and digits, so that no lettering depends on the fonts of
// the machine that runs the generator.
namespace PixelFont {
using Glyph = std::array<const char*, 7>;
const Glyph& glyph(char letter); // a blank glyph for anything it does not know
} // namespace PixelFont
