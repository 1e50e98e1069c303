#pragma once

#include <QString>

// The two pages of the instructions window as players have always read them,
// line breaks CR LF: only the export's option is the one that exports every
// zoom now, and a paragraph says where a wall object of the player's own is
// painted.
namespace InstructionTexts {
extern const QString singleTiled;
extern const QString multiTiled;
} // namespace InstructionTexts
