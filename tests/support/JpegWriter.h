#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// JPEG files made with libjpeg-turbo's own compressor, in every layout the
// reader has to take: progressive scan scripts, samplings, restart markers,
// grey, CMYK, arithmetic coding, extra APP markers.
namespace JpegWriter {

// One scan of a progressive script: the components it holds (indices into the
// frame), the band Ss..Se, and the successive approximation bits Ah, Al.
struct Scan
{
    QList<int> components;
    int ss = 0;
    int se = 0;
    int ah = 0;
    int al = 0;
};

enum class Colours
{
    YCbCr,
    Grey,
    Rgb,  // stored as RGB, said so by an Adobe marker with transform 0
    Cmyk, // the image's red, green, blue and alpha bytes are stored as C, M, Y, K
    Ycck
};

struct Options
{
    int quality = 90;
    Colours colours = Colours::YCbCr;
    int lumaH = 2; // the first component's sampling; the others have 1 by 1
    int lumaV = 2;
    bool progressive = false;
    QList<Scan> script;      // empty: libjpeg's standard progression when progressive
    int restartInterval = 0; // in MCUs
    bool arithmetic = false;
    bool adobeMarker = true; // libjpeg writes one for RGB, CMYK and YCCK unless told not to
    QByteArray iccProfile;   // written with jpeg_write_icc_profile when not empty
};

QByteArray encode(const QImage& image, const Options& options);

// A photo-like picture: smooth colour fields with fine detail and noise, so that
// every scan and every coefficient band carries data.
QImage photoLike(int width, int height, quint32 seed = 1);

// The picture as libjpeg-turbo itself decodes it at scale/8 into RGB, with block
// smoothing off: the reference every reduced decode of ours must equal.
QImage libjpegDecode(const QByteArray& jpeg, int scale);

// The same through libjpeg-turbo's portable C code rather than its SIMD code,
// whose reduced inverse DCTs work in 16 bits and saturate where coefficients run
// far out of range, as only a damaged file's do. The C code's arithmetic is the
// one the reduced decoder follows.
QImage libjpegPortableDecode(const QByteArray& jpeg, int scale);

} // namespace JpegWriter
