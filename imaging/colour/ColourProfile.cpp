/*
 * Converts decoded pictures to sRGB with LittleCMS and builds ICC profiles from colour
 * descriptions. toSrgb creates a context for its call, builds the sRGB target and opens the
 * embedded profile, then hands the pixels to cmykToSrgb or rgbToSrgb. When a profile is missing,
 * unusable or equal to sRGB, these fall back to a plain Qt conversion or to the plain CMYK
 * formula. profileFromColourDescription and gammaProfile build a matrix-shaper RGB profile from
 * chromaticities and a tone curve, then serialise it. The profiles, transforms and curves are held
 * in unique_ptr types whose deleters call the matching LittleCMS release functions.
 */
#include "imaging/colour/ColourProfile.h"

#include <lcms2.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

// One LittleCMS context per conversion, so that nothing is shared between
// threads and LittleCMS never writes its complaints about odd profiles anywhere:
// a profile it cannot use is simply not used.
class CmsContext
{
public:
    // A null plugin and user data give LittleCMS's default context; creation can still fail, so
    // every use checks for null.
    CmsContext() : m_context(cmsCreateContext(nullptr, nullptr))
    {
        if (m_context)
            cmsSetLogErrorHandlerTHR(m_context, [](cmsContext, cmsUInt32Number, const char*) {});
    }
    ~CmsContext()
    {
        if (m_context)
            cmsDeleteContext(m_context);
    }
    // A copy would delete the same context twice.
    CmsContext(const CmsContext&) = delete;
    CmsContext& operator=(const CmsContext&) = delete;
    cmsContext get() const { return m_context; }

private:
    cmsContext m_context;
};

struct CmsRelease
{
    // cmsHPROFILE is a void pointer, hence unique_ptr<void>.
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, CmsRelease>;

struct TransformRelease
{
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformRelease>;

struct CurveRelease
{
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveRelease>;

QByteArray saveProfile(cmsHPROFILE profile)
{
    // The profile is saved in two passes: a null buffer first asks for the size, then the second
    // call writes into a buffer of that size.
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    return bytes;
}

// IEC 61966-2-1: a power of 2.4 with a straight piece near black.
Curve srgbCurve(cmsContext context)
{
    // For parametric type 4, Y = (aX + b)^g above d and Y = cX below it; at X = 1, (1/1.055 +
    // 0.055/1.055)^2.4 gives exactly 1.
    const cmsFloat64Number parameters[] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return Curve(cmsBuildParametricToneCurve(context, 4, parameters));
}

// The curve that undoes an H.273 transfer characteristic, or null for sRGB's own
// and for those it stands in for.
Curve transferCurve(cmsContext context, int code)
{
    // Any code not listed returns null, so code 13 and codes such as PQ or HLG fall back to sRGB's
    // curve in the caller.
    switch (code) {
    case 1:  // BT.709
    case 6:  // BT.601
    case 11: // IEC 61966-2-4, which is BT.709's for positive values
    case 12: // BT.1361, likewise
    case 14: // BT.2020, 10 bits
    case 15: // BT.2020, 12 bits
    {
        // The exponent 1/0.45, about 2.222, together with the straight piece below 0.081, undoes
        // the BT.709 camera curve.
        const cmsFloat64Number parameters[] = {1.0 / 0.45, 1.0 / 1.099, 0.099 / 1.099, 1.0 / 4.5, 0.081};
        return Curve(cmsBuildParametricToneCurve(context, 4, parameters));
    }
    case 7: // SMPTE 240M
    {
        const cmsFloat64Number parameters[] = {1.0 / 0.45, 1.0 / 1.1115, 0.1115 / 1.1115, 1.0 / 4.0, 0.0913};
        return Curve(cmsBuildParametricToneCurve(context, 4, parameters));
    }
    case 4:
        return Curve(cmsBuildGamma(context, 2.2));
    case 5:
        return Curve(cmsBuildGamma(context, 2.8));
    case 8:
        return Curve(cmsBuildGamma(context, 1.0));
    default:
        return nullptr;
    }
}

// Each of the eight values must lie strictly between 0 and 1; a NaN fails because every comparison
// with it is false.
bool plausible(const Chromaticities& c)
{
    const std::array<double, 8> values = {c.redX,  c.redY,  c.greenX, c.greenY,
                                          c.blueX, c.blueY, c.whiteX, c.whiteY};
    for (double value : values)
        if (!(value > 0.0 && value < 1.0))
            return false;
    return true;
}

Profile rgbProfile(cmsContext context, const Chromaticities& c, cmsToneCurve* curve)
{
    if (!curve || !plausible(c))
        return nullptr;
    const cmsCIExyY white = {c.whiteX, c.whiteY, 1.0};
    const cmsCIExyYTRIPLE primaries = {
        {c.redX, c.redY, 1.0}, {c.greenX, c.greenY, 1.0}, {c.blueX, c.blueY, 1.0}};
    // One curve serves all three channels.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    return Profile(cmsCreateRGBProfileTHR(context, &white, &primaries, curves));
}

Profile openProfile(cmsContext context, const QByteArray& bytes)
{
    // No context or no bytes gives a null profile, which the callers treat as no profile.
    if (!context || bytes.isEmpty())
        return nullptr;
    return Profile(cmsOpenProfileFromMemTHR(context, bytes.constData(), cmsUInt32Number(bytes.size())));
}

// A matrix-and-curves profile whose colorants and curves are sRGB's: converting
// through it would change nothing but cost a pass over every pixel, which shows on
// big PNGs. Profiles with tables may differ in any way, so they always convert.
bool isSrgb(cmsHPROFILE profile, cmsHPROFILE srgb)
{
    // Only matrix-and-curves RGB profiles without AToB lookup tables are candidates.
    if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile) ||
        cmsIsTag(profile, cmsSigAToB0Tag) || cmsIsTag(profile, cmsSigAToB1Tag) ||
        cmsIsTag(profile, cmsSigAToB2Tag))
        return false;
    const cmsTagSignature colorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (cmsTagSignature tag : colorants) {
        const auto* ours = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag));
        const auto* reference = static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, tag));
        if (!ours || !reference)
            return false;
        constexpr double tolerance = 0.002; // vendors' sRGB profiles round their colorants differently
        if (std::abs(ours->X - reference->X) > tolerance || std::abs(ours->Y - reference->Y) > tolerance ||
            std::abs(ours->Z - reference->Z) > tolerance)
            return false;
    }
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    // sRGB's red curve serves as the reference for all three channels, since its three curves are
    // the same.
    const auto* reference = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, cmsSigRedTRCTag));
    for (cmsTagSignature tag : curves) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, tag));
        if (!curve || !reference)
            return false;
        // Checks 33 points from 0 to 1; a step of 1/32 is exact in binary, so x reaches 1.0
        // exactly.
        for (float x = 0.0f; x <= 1.0f; x += 1.0f / 32) {
            // Half a step of 8 bits near black, where a plain 2.2 power differs most.
            if (std::abs(cmsEvalToneCurveFloat(curve, x) - cmsEvalToneCurveFloat(reference, x)) > 0.002f)
                return false;
        }
    }
    return true;
}

void transformRows(cmsHTRANSFORM transform, const QImage& input, QImage& output)
{
    // Transforming one scan line at a time respects each image's own row stride.
    for (int y = 0; y < input.height(); ++y)
        cmsDoTransform(transform, input.constScanLine(y), output.scanLine(y), cmsUInt32Number(input.width()));
}

// The four RGBA8888 bytes are read as C, M, Y and K; for example, C = 255 and K = 0 gives (0, 255,
// 255), and K = 128 scales every channel by 127/255.
QImage plainCmyk(const QImage& image)
{
    const QImage input = image.convertToFormat(QImage::Format_RGBA8888);
    QImage out(input.size(), QImage::Format_RGB32);
    for (int y = 0; y < input.height(); ++y) {
        const uchar* ink = input.constScanLine(y);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < input.width(); ++x, ink += 4) {
            const int white = 255 - ink[3];
            line[x] = qRgb((255 - ink[0]) * white / 255, (255 - ink[1]) * white / 255,
                           (255 - ink[2]) * white / 255);
        }
    }
    return out;
}

QImage cmykToSrgb(cmsContext context, const QImage& image, cmsHPROFILE source, cmsHPROFILE srgb)
{
    // Without a profile, or with one that is not CMYK, the plain formula is used.
    if (!source || cmsGetColorSpace(source) != cmsSigCmykData)
        return plainCmyk(image);
    const Transform transform(
        cmsCreateTransformTHR(context, source, TYPE_CMYK_8, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0));
    if (!transform)
        return plainCmyk(image);
    const QImage input = image.convertToFormat(QImage::Format_RGBA8888);
    QImage out(input.size(), QImage::Format_RGB32);
    out.fill(Qt::black); // LittleCMS leaves the fourth byte alone: it must read opaque
    transformRows(transform.get(), input, out);
    return out;
}

bool is16Bit(QImage::Format format)
{
    return format == QImage::Format_RGBA64 || format == QImage::Format_RGBX64 ||
           format == QImage::Format_RGBA64_Premultiplied;
}

QImage rgbToSrgb(cmsContext context, const QImage& image, cmsHPROFILE source, cmsHPROFILE srgb)
{
    const QImage::Format outFormat = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // As a plain number: a damaged profile names a space that is none of the enum's.
    const cmsUInt32Number space =
        source ? cmsUInt32Number(cmsGetColorSpace(source)) : cmsUInt32Number(cmsSigRgbData);
    const bool greyPixels =
        image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
    // A grey profile is used only with grey pixels; any other colour space counts as not fitting.
    const bool fits = space == cmsSigRgbData || (space == cmsSigGrayData && greyPixels);
    if (!source || !fits || (space == cmsSigRgbData && isSrgb(source, srgb)))
        return image.convertToFormat(outFormat);

    QImage input;
    cmsUInt32Number inputType = 0;
    // Alpha is copied for RGB input; grey input has no alpha, so its flags are cleared.
    cmsUInt32Number flags = cmsFLAGS_COPY_ALPHA;
    if (space == cmsSigGrayData) {
        input = image;
        inputType = image.format() == QImage::Format_Grayscale16 ? TYPE_GRAY_16 : TYPE_GRAY_8;
        flags = 0;
    } else if (is16Bit(image.format())) {
        // The extra bits go into the transform, which rounds once, at its end.
        input =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
        inputType = TYPE_RGBA_16;
    } else {
        input = image.convertToFormat(outFormat);
        // RGB32 and ARGB32 pixels lie in memory as blue, green, red, alpha on a little-endian
        // machine.
        inputType = TYPE_BGRA_8;
    }
    const Transform transform(
        cmsCreateTransformTHR(context, source, inputType, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, flags));
    // If no transform can be built, the pixels convert as though they were already sRGB.
    if (!transform)
        return image.convertToFormat(outFormat);
    QImage out(input.size(), outFormat);
    out.fill(Qt::black); // opaque where no alpha is copied
    transformRows(transform.get(), input, out);
    return out;
}

} // namespace

QImage toSrgb(const DecodedPicture& picture)
{
    if (picture.image.isNull())
        return {};
    // The context is declared first, so the profiles made in it are released before it is deleted.
    const CmsContext context;
    const Profile srgb(context.get() ? cmsCreate_sRGBProfileTHR(context.get()) : nullptr);
    // Without a context or an sRGB profile, there is no colour management: CMYK gets the plain
    // formula and RGB converts as it is.
    if (!srgb) {
        return picture.pixels == DecodedPicture::Pixels::Cmyk
                   ? plainCmyk(picture.image)
                   : picture.image.convertToFormat(picture.image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                                   : QImage::Format_RGB32);
    }
    const Profile source = openProfile(context.get(), picture.iccProfile);
    if (picture.pixels == DecodedPicture::Pixels::Cmyk)
        return cmykToSrgb(context.get(), picture.image, source.get(), srgb.get());
    return rgbToSrgb(context.get(), picture.image, source.get(), srgb.get());
}

Chromaticities srgbChromaticities()
{
    // BT.709 and sRGB primaries with the D65 white point.
    return {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290};
}

QByteArray profileFromColourDescription(int primariesCode, const Chromaticities& primaries, int transferCode)
{
    const CmsContext context;
    Curve curve = transferCurve(context.get(), transferCode);
    // Code 1 is BT.709, whose primaries are sRGB's; 2 is "unspecified".
    const bool srgbPrimaries = primariesCode == 1 || primariesCode == 2 || !plausible(primaries);
    // An empty result means the caller treats the description as sRGB.
    if (srgbPrimaries && !curve)
        return {};
    // Custom primaries with an sRGB-equivalent or unknown transfer still need a curve, so sRGB's
    // is used.
    if (!curve)
        curve = srgbCurve(context.get());
    const Profile profile =
        rgbProfile(context.get(), srgbPrimaries ? srgbChromaticities() : primaries, curve.get());
    return saveProfile(profile.get());
}

QByteArray gammaProfile(const Chromaticities& primaries, double gamma)
{
    // A gamma outside (0, 20), or a NaN, gives an empty profile.
    if (!(gamma > 0.0 && gamma < 20.0))
        return {};
    const CmsContext context;
    const Curve curve(cmsBuildGamma(context.get(), gamma));
    // If cmsBuildGamma failed, rgbProfile receives a null curve and returns null, which saves as
    // empty.
    const Profile profile = rgbProfile(context.get(), primaries, curve.get());
    return saveProfile(profile.get());
}
