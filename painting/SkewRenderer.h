#pragma once

#include "painting/PictureImage.h"

#include <QtGlobal>

#include <functional>

// The shear factor for an angle in degrees, exactly as the game's painting tool
// computes it: radians from 3.14159 (not the full pi) rounded to single precision,
// then the tangent in double precision. 27 degrees gives 0.5095249404595796.
float skewRadians(float skewAngle);
double skewFactor(float skewAngle);

// Lays a rectangle of Source onto Destination with a vertical shear: every source
// column stays whole and moves up by its absolute column number times the shear
// factor, so a positive angle raises the right-hand side.
//
// Source pixel (x, y) for x in SourceX..SourceX+SourceWidth and y in
// SourceY..SourceY+SourceHeight (both ends included: the widths are spans) goes to
// column DestinationX - SourceX + x and row DestinationY - SourceY + (y - x * t),
// that row computed in double precision, rounded to single precision and then to
// the nearest whole row by PSet. Columns are written left to right, each from the
// top down. Pixels that land outside Destination are dropped; a source position
// outside Source reads CLR_INVALID, which draws nothing. Nothing is cleared first.
void SkewPicBox(const PictureImage& Source, PictureImage& Destination, float SkewAngle, qint32 SourceX,
                qint32 SourceY, qint32 SourceWidth, qint32 SourceHeight, qint32 DestinationX,
                qint32 DestinationY);

// Where SkewPicBox puts each source pixel, in its order: pixel(x, y, column, row)
// for every source pixel (x, y), with the destination pixel it lands on (which
// may lie outside any destination). What paints the smaller zooms follows the
// same canvas through this.
void forEachSkewedPixel(float SkewAngle, qint32 SourceX, qint32 SourceY, qint32 SourceWidth,
                        qint32 SourceHeight, qint32 DestinationX, qint32 DestinationY,
                        const std::function<void(qint64 x, qint64 y, qint64 column, qint64 row)>& pixel);
