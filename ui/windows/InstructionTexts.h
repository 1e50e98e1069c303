#pragma once

#include <QString>

// The two pages of the instructions window, exactly as players have always read
// them, line breaks CR LF.
namespace InstructionTexts {
extern const QString singleTiled;
extern const QString multiTiled;
} // namespace InstructionTexts
