#include "imaging/webp/WebpReader.h"

#include "imaging/BoxShrink.h"
#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"
#include "imaging/colour/EmbeddedProfiles.h"

#include <QtGlobal>

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace WebpReader {

namespace {

PictureError failure(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return PictureError::incomplete();
    case VP8_STATUS_OUT_OF_MEMORY:
        return PictureError::outOfMemory();
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return PictureError(QStringLiteral("The picture uses a part of WebP this program cannot read."));
    default:
        return PictureError::damaged(QStringLiteral("its WebP data cannot be decoded"));
    }
}

WebPBitstreamFeatures features(QByteArrayView file)
{
    WebPBitstreamFeatures found;
    const VP8StatusCode status =
        WebPGetFeatures(reinterpret_cast<const uint8_t*>(file.data()), size_t(file.size()), &found);
    if (status != VP8_STATUS_OK)
        throw failure(status);
    return found;
}

// Qt's 32-bit formats in the byte order libwebp writes them on this machine.
constexpr bool littleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// The first frame of an animation, composed on the canvas as a player shows it
// before the second: a frame smaller than the canvas leaves the rest clear.
QImage firstFrame(QByteArrayView file)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        throw PictureError::outOfMemory();
    options.color_mode = littleEndian ? MODE_BGRA : MODE_ARGB;
    options.use_threads = 0;
    const WebPData data{reinterpret_cast<const uint8_t*>(file.data()), size_t(file.size())};
    const std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(
        WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info))
        throw PictureError::damaged(QStringLiteral("its animation cannot be read"));
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
        throw PictureError::damagedOrIncomplete(QStringLiteral("its first frame cannot be decoded"));
    const QImage frame(canvas, int(info.canvas_width), int(info.canvas_height), int(info.canvas_width) * 4,
                       QImage::Format_ARGB32);
    return frame.copy(); // the decoder owns the canvas
}

} // namespace

DecodedPicture read(QByteArrayView file, QSize atLeast)
{
    const WebPBitstreamFeatures found = features(file);
    const QSize stored(found.width, found.height);
    if (stored.isEmpty())
        throw PictureError::damaged(QStringLiteral("it declares no pixels"));
    // libwebp's scaler shrinks a lossy picture row by row as it decodes it. A
    // lossless one is decoded whole, as its pixels may copy any before them, and
    // so are an alpha plane and an animation's canvas.
    const bool streams = found.format == 1 && !found.has_alpha && !found.has_animation;
    const qint64 largest = streams ? PictureLimits::maxDeclaredPixels : PictureLimits::maxDecodedPixels;
    if (PictureLimits::exceeds(stored, largest))
        throw PictureError::tooLarge(stored, largest);

    DecodedPicture picture;
    picture.storedSize = stored;
    picture.iccProfile = webpColourProfile(file);
    // Shrunk as far as the box needs, and as far as a picture too large to hold
    // whole must be.
    const int factor = std::max(coverFactor(stored, atLeast), PictureLimits::shrinkToFit(stored));
    if (found.has_animation) {
        picture.image = shrinkByBoxes(firstFrame(file), factor);
        return picture;
    }

    // An opaque picture at the size shrinkByBoxes would give, made by libwebp's
    // own scaler as it decodes. Its scaler averages colours without weighing them
    // by their opacity, so a clear pixel's hidden colour (which the encoder is
    // free to change) would bleed into its neighbours: a picture with
    // transparency is decoded whole and shrunk as every other format is.
    const int scaledBy = found.has_alpha ? 1 : factor;
    const QSize size((stored.width() + scaledBy - 1) / scaledBy, (stored.height() + scaledBy - 1) / scaledBy);
    QImage image(size, found.has_alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        throw PictureError::outOfMemory();
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        throw PictureError::outOfMemory();
    // The in-loop filter on a second core, while the first decodes the next rows.
    config.options.use_threads = 1;
    if (scaledBy > 1) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.width();
        config.options.scaled_height = size.height();
    }
    if (found.has_alpha)
        config.output.colorspace = littleEndian ? MODE_bgrA : MODE_Argb;
    else
        config.output.colorspace = littleEndian ? MODE_BGRA : MODE_ARGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const VP8StatusCode status =
        WebPDecode(reinterpret_cast<const uint8_t*>(file.data()), size_t(file.size()), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        throw failure(status);
    picture.image = shrinkByBoxes(image, factor / scaledBy);
    return picture;
}

} // namespace WebpReader
