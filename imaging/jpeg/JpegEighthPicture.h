#pragma once

#include "imaging/jpeg/JpegEighth.h"

#include <QImage>

// The picture at one eighth of its size from the coefficients the reduced
// decoder gathered, made with libjpeg-turbo's integer arithmetic step for step:
// its 1 by 1 and 2 by 2 reduced inverse DCTs with their range limit, the plain
// replication it upsamples with at this size, and its YCbCr to RGB tables.
// Format_RGB32. The rows are painted in bands on mostThreads threads at most.
QImage jpegEighthPicture(const JpegEighth::Frame& frame, int mostThreads);
