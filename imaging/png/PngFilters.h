#pragma once

#include <QtGlobal>

// Undoes a PNG row's filter in place: row holds length bytes of bytesPerPixel-
// byte pixels (1 to 8), previous the row above as already unfiltered (zeros
// above the first row). Whole pixels are worked at once where the machine has
// the instructions for it, with no branch per byte. False for a filter PNG does
// not have, the row then untouched.
bool unfilterPngRow(int filter, uchar* row, const uchar* previous, qsizetype length, int bytesPerPixel);
