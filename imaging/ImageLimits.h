#pragma once

#include <QtGlobal>

// How large a picture the program agrees to decode, whatever the format.
namespace ImageLimits {
// No picture larger than this is decoded: 4 bytes a pixel, 256 MiB.
inline constexpr qint64 maxDecodedPixels = 64LL * 1024 * 1024;
// Declared sizes above this are refused before anything is decoded, even where a
// reduced-size decode would fit: no camera makes them, image bombs do.
inline constexpr qint64 maxDeclaredPixels = 1024LL * 1024 * 1024;
} // namespace ImageLimits
