#include "imaging/heif/HeifReader.h"

#include "imaging/PictureLimits.h"

#ifdef EASELCRAFT_HAVE_LIBHEIF

#include "imaging/BoxShrink.h"
#include "imaging/Cores.h"
#include "imaging/colour/ColourProfile.h"
#include "imaging/heif/HeifBoxes.h"
#include "imaging/heif/HeifLibrary.h"
#include "imaging/heif/HevcDecoder.h"
#include "imaging/heif/YCbCrPlanes.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

struct HeifRelease
{
    const HeifLibrary* heif = nullptr;
    void operator()(heif_context* context) const { heif->heif_context_free(context); }
    void operator()(heif_image_handle* handle) const { heif->heif_image_handle_release(handle); }
    void operator()(heif_image* image) const { heif->heif_image_release(image); }
    void operator()(heif_decoding_options* options) const { heif->heif_decoding_options_free(options); }
    void operator()(heif_color_profile_nclx* nclx) const { heif->heif_nclx_color_profile_free(nclx); }
};
template <typename T> using HeifPtr = std::unique_ptr<T, HeifRelease>;

QString missingDecoderReason(heif_compression_format format)
{
    if (format == heif_compression_AV1)
        return QStringLiteral("This AVIF picture needs an AV1 decoder, which is missing from this system: "
                              "install the libdav1d6 or libaom3 package.");
    return QStringLiteral("This HEIC picture needs an HEVC decoder, which is missing from this system: "
                          "install the libde265-0 package.");
}

// Whether an EXIF orientation swaps the picture's width and height.
bool sideways(int orientation)
{
    return orientation >= 5;
}

// The reading of one file, with libheif's functions at hand under their own
// names (see HeifLibrary.h).
class HeifReading : private HeifLibrary
{
public:
    explicit HeifReading(HevcDecoding decoding) : m_decoding(decoding) {}
    // The picture, or with preview the thumbnail readHeifPreview takes (a null
    // image where it takes none).
    DecodedPicture read(QByteArrayView data, QSize atLeast, HeifRoad* road, bool preview = false) const;

private:
    // What gets decoded: the primary picture or one of its thumbnails, and how
    // it is turned. libheif turns and mirrors a cropped picture itself, as the
    // crop comes first (HeifBoxes::needsLibheifToTurn); every other is handed
    // back as stored, with the EXIF orientation its turns and mirrors amount to
    // for the loader to apply.
    struct Choice
    {
        heif_item_id id = 0;
        HeifPtr<heif_image_handle> handle; // null for the primary picture
        QSize shown;                       // as shown, turned
        bool libheifTurns = false;
        int orientation = 1; // still to apply after decoding

        QSize decoded() const { return sideways(orientation) ? shown.transposed() : shown; }
    };

    struct YCbCrMeaning
    {
        int matrix = 2; // unspecified: libheif then takes BT.601, as we do
        bool fullRange = true;
    };

    HeifRelease release() const { return {this}; }
    HeifPtr<heif_color_profile_nclx> colourDescription(const heif_image_handle* handle,
                                                       const heif_image* image = nullptr) const;
    heif_compression_format codecOf(QByteArrayView data) const;
    QSize shownSize(const heif_image_handle* handle) const;
    Choice choosePicture(heif_context* context, const HeifBoxes& boxes, heif_image_handle* primary,
                         QSize atLeast, bool preview) const;
    static void turnAsTheFileSays(Choice& choice, const HeifBoxes& boxes,
                                  std::optional<int> primaryOrientation);
    YCbCrMeaning ycbcrMeaning(const heif_image_handle* handle, const heif_image* image) const;
    QByteArray colourProfile(const heif_image_handle* handle) const;
    YCbCrPlanes planesOf(const heif_image* image, const YCbCrMeaning& meaning, bool premultiplied) const;
    QImage decodeAsRgba(const heif_image_handle* handle, heif_decoding_options* options,
                        heif_compression_format codec, QSize atLeast) const;
    QImage decodeDirectly(const HeifBoxes& boxes, const Choice& choice, const heif_image_handle* handle,
                          int factor) const;

    HevcDecoding m_decoding;
};

// AVIF is the AV1 kind; HEIC and plain HEIF photos are HEVC.
heif_compression_format HeifReading::codecOf(QByteArrayView data) const
{
    const char* mime = heif_get_file_mime_type(reinterpret_cast<const uint8_t*>(data.data()),
                                               int(std::min<qsizetype>(data.size(), 64)));
    return mime && QByteArrayView(mime) == "image/avif" ? heif_compression_AV1 : heif_compression_HEVC;
}

[[noreturn]] void refuse(const heif_error& error, heif_compression_format codec)
{
    switch (error.subcode) {
    case heif_suberror_Security_limit_exceeded:
        throw PictureError(
            QStringLiteral("The picture declares a size far larger than this program can open."));
    case heif_suberror_No_pitm_box:
    case heif_suberror_Nonexisting_item_referenced:
        throw PictureError(QStringLiteral("The file holds no main picture to show."));
    case heif_suberror_Unsupported_codec:
        throw PictureError(missingDecoderReason(codec));
    default:
        break;
    }
    if (error.code == heif_error_Memory_allocation_error)
        throw PictureError::tooLargeToHold();
    // libheif ends some of its messages with a line break.
    throw PictureError::damagedOrIncomplete(QString::fromUtf8(error.message).simplified());
}

void check(const heif_error& error, heif_compression_format codec)
{
    if (error.code != heif_error_Ok)
        refuse(error, codec);
}

QSize HeifReading::shownSize(const heif_image_handle* handle) const
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// The smallest thumbnail that still covers atLeast as shown, else the primary
// picture. For a preview, where no thumbnail covers atLeast, the largest one,
// else the primary picture. Writers store a thumbnail the way the primary
// picture is coded; most give it the primary's turns too, but a thumbnail
// without turns of its own takes the primary's, so that it never comes out
// sideways beside the primary.
HeifReading::Choice HeifReading::choosePicture(heif_context* context, const HeifBoxes& boxes,
                                               heif_image_handle* primary, QSize atLeast, bool preview) const
{
    Choice choice;
    choice.shown = shownSize(primary);
    heif_context_get_primary_image_ID(context, &choice.id);
    const std::optional<int> primaryOrientation = boxes.orientation(choice.id);
    turnAsTheFileSays(choice, boxes, std::nullopt);
    const int thumbnailCount = heif_image_handle_get_number_of_thumbnails(primary);
    Choice largest;
    largest.shown = QSize(0, 0);
    if (atLeast.isValid() && !atLeast.isEmpty() && thumbnailCount > 0) {
        QList<heif_item_id> ids(thumbnailCount);
        const int listed = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), thumbnailCount);
        for (int i = 0; i < listed; ++i) {
            heif_image_handle* thumbnail = nullptr;
            if (heif_image_handle_get_thumbnail(primary, ids[i], &thumbnail).code != heif_error_Ok)
                continue; // a broken thumbnail is no reason to refuse the picture
            Choice candidate;
            candidate.id = ids[i];
            candidate.handle = HeifPtr<heif_image_handle>(thumbnail, release());
            candidate.shown = shownSize(thumbnail);
            turnAsTheFileSays(candidate, boxes, primaryOrientation);
            const bool covers =
                candidate.shown.width() >= atLeast.width() && candidate.shown.height() >= atLeast.height();
            const auto pixels = [](QSize size) { return qint64(size.width()) * size.height(); };
            if (covers && pixels(candidate.shown) < pixels(choice.shown))
                choice = std::move(candidate);
            else if (!covers && pixels(candidate.shown) > pixels(largest.shown))
                largest = std::move(candidate);
        }
    }
    // Where a thumbnail covers atLeast the picture itself comes as soon: a
    // preview would only delay it.
    if (preview)
        return choice.handle ? Choice() : std::move(largest);
    return choice;
}

// libheif gives a picture's size as shown after its own turns; a thumbnail
// without any of its own that takes the primary's (primaryOrientation) is
// shown turned by them too.
void HeifReading::turnAsTheFileSays(Choice& choice, const HeifBoxes& boxes,
                                    std::optional<int> primaryOrientation)
{
    const std::optional<int> own = boxes.orientation(choice.id);
    choice.libheifTurns = boxes.needsLibheifToTurn(choice.id);
    choice.orientation = own ? (choice.libheifTurns ? 1 : *own) : primaryOrientation.value_or(1);
    if (!own && sideways(choice.orientation))
        choice.shown.transpose();
}

// The picture's colour description ('nclx'): the file's colour box first, as
// libheif's own conversion does, then the coded stream's when an image is given.
// Null when there is none, or when libheif reports an error over it (a colour code
// it does not know): it then still hands out a description, which is freed here.
HeifPtr<heif_color_profile_nclx> HeifReading::colourDescription(const heif_image_handle* handle,
                                                                const heif_image* image) const
{
    heif_color_profile_nclx* nclx = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &nclx);
    HeifPtr<heif_color_profile_nclx> owned(nclx, release());
    if (error.code != heif_error_Ok)
        owned.reset();
    if (!owned && image) {
        nclx = nullptr;
        const heif_error streamError = heif_image_get_nclx_color_profile(image, &nclx);
        owned.reset(nclx);
        if (streamError.code != heif_error_Ok)
            owned.reset();
    }
    return owned;
}

HeifReading::YCbCrMeaning HeifReading::ycbcrMeaning(const heif_image_handle* handle,
                                                    const heif_image* image) const
{
    const HeifPtr<heif_color_profile_nclx> nclx = colourDescription(handle, image);
    if (!nclx)
        return {};
    return {int(nclx->matrix_coefficients), nclx->full_range_flag != 0};
}

// The picture's colours as an ICC profile: the file's own as stored, or one built
// from its colour description when that names anything but sRGB's primaries and
// curve (iPhones describe Display P3 this way). Empty means sRGB.
QByteArray HeifReading::colourProfile(const heif_image_handle* handle) const
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        QByteArray profile(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)),
                           Qt::Uninitialized);
        if (profile.isEmpty() ||
            heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
            return {};
        return profile;
    }
    const HeifPtr<heif_color_profile_nclx> nclx = colourDescription(handle);
    if (!nclx)
        return {};
    const Chromaticities primaries{nclx->color_primary_red_x,   nclx->color_primary_red_y,
                                   nclx->color_primary_green_x, nclx->color_primary_green_y,
                                   nclx->color_primary_blue_x,  nclx->color_primary_blue_y,
                                   nclx->color_primary_white_x, nclx->color_primary_white_y};
    return profileFromColourDescription(int(nclx->color_primaries), primaries,
                                        int(nclx->transfer_characteristics));
}

YCbCrPlanes HeifReading::planesOf(const heif_image* image, const YCbCrMeaning& meaning,
                                  bool premultiplied) const
{
    YCbCrPlanes planes;
    const auto plane = [this, image](heif_channel channel) {
        YCbCrPlanes::Plane result;
        if (heif_image_has_channel(image, channel)) {
            int stride = 0;
            result.data = heif_image_get_plane_readonly(image, channel, &stride);
            result.stride = stride;
        }
        return result;
    };
    planes.y = plane(heif_channel_Y);
    planes.width = heif_image_get_width(image, heif_channel_Y);
    planes.height = heif_image_get_height(image, heif_channel_Y);
    planes.bits = heif_image_get_bits_per_pixel_range(image, heif_channel_Y);
    if (heif_image_get_colorspace(image) == heif_colorspace_YCbCr) {
        planes.cb = plane(heif_channel_Cb);
        planes.cr = plane(heif_channel_Cr);
        const heif_chroma chroma = heif_image_get_chroma_format(image);
        planes.chromaShiftX = chroma == heif_chroma_444 ? 0 : 1;
        planes.chromaShiftY = chroma == heif_chroma_420 ? 1 : 0;
    }
    planes.alpha = plane(heif_channel_Alpha);
    if (planes.alpha.data)
        planes.alphaBits = heif_image_get_bits_per_pixel_range(image, heif_channel_Alpha);
    planes.matrix = meaning.matrix;
    planes.fullRange = meaning.fullRange;
    planes.premultipliedAlpha = premultiplied;

    // The shrinking reads the colour planes at the luma's depth and at the size
    // their subsampling gives, and the alpha plane at the luma's size. A file may
    // code its planes otherwise; it is then left to libheif's own conversion.
    const auto covers = [this, image](heif_channel channel, int width, int height) {
        return heif_image_get_width(image, channel) >= width &&
               heif_image_get_height(image, channel) >= height;
    };
    if (planes.width > 0 && planes.height > 0) {
        const bool chromaFits =
            !planes.cb.data || (covers(heif_channel_Cb, ((planes.width - 1) >> planes.chromaShiftX) + 1,
                                       ((planes.height - 1) >> planes.chromaShiftY) + 1) &&
                                covers(heif_channel_Cr, ((planes.width - 1) >> planes.chromaShiftX) + 1,
                                       ((planes.height - 1) >> planes.chromaShiftY) + 1) &&
                                heif_image_get_bits_per_pixel_range(image, heif_channel_Cb) == planes.bits &&
                                heif_image_get_bits_per_pixel_range(image, heif_channel_Cr) == planes.bits);
        const bool alphaFits = !planes.alpha.data || covers(heif_channel_Alpha, planes.width, planes.height);
        if (!chromaFits || !alphaFits)
            planes.y.data = nullptr;
    }
    return planes;
}

bool planesMakeSense(const YCbCrPlanes& planes)
{
    const bool chromaComplete = (planes.cb.data != nullptr) == (planes.cr.data != nullptr);
    return planes.y.data && planes.width > 0 && planes.height > 0 && planes.bits >= 8 && planes.bits <= 16 &&
           chromaComplete && (!planes.alpha.data || (planes.alphaBits >= 8 && planes.alphaBits <= 16));
}

// Pictures whose planes cannot be shrunk as coded are rare enough to leave the
// conversion to libheif. Its full-size RGBA is shrunk by whole blocks as it is
// copied, as every other picture is, so that neither a full-size copy nor the
// colour conversion after it goes over every pixel. atLeast is measured as
// libheif hands the picture out, before any turn still to be applied.
QImage HeifReading::decodeAsRgba(const heif_image_handle* handle, heif_decoding_options* options,
                                 heif_compression_format codec, QSize atLeast) const
{
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    check(heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options),
          codec);
    const HeifPtr<heif_image> image(decoded, release());
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const QSize size(heif_image_get_width(decoded, heif_channel_interleaved),
                     heif_image_get_height(decoded, heif_channel_interleaved));
    if (!pixels || size.isEmpty())
        throw PictureError::damagedOrIncomplete(QStringLiteral("no pixels came out of it"));
    const QImage shrunk =
        shrinkRgbaBytes(pixels, stride, size, heif_image_handle_is_premultiplied_alpha(handle) != 0,
                        coverFactor(size, atLeast));
    if (shrunk.isNull())
        throw PictureError::outOfMemory();
    return shrunk;
}

// A single HEVC picture, or a grid of them, through libde265 on every core, its
// planes as coded converted with the colour description libheif would use: the
// file's, else the stream's. Null where the item is anything else, or libde265
// will not decode it: libheif then decodes it, and names what is wrong.
QImage HeifReading::decodeDirectly(const HeifBoxes& boxes, const Choice& choice,
                                   const heif_image_handle* handle, int factor) const
{
    if (choice.libheifTurns)
        return {};
    const QSize size = choice.decoded();
    std::unique_ptr<HevcDecoder::Picture> picture;
    if (const std::optional<HevcStream> stream = boxes.hevcStream(choice.id))
        picture = HevcDecoder::decode(*stream, size);
    else if (const std::optional<HevcGrid> grid = boxes.hevcGrid(choice.id); grid && grid->size == size)
        picture = HevcDecoder::decodeGrid(*grid);
    if (!picture)
        return {};
    // The file's colour description first, then the stream's, as libheif takes them.
    YCbCrPlanes planes = picture->planes();
    if (const HeifPtr<heif_color_profile_nclx> nclx = colourDescription(handle)) {
        planes.matrix = int(nclx->matrix_coefficients);
        planes.fullRange = nclx->full_range_flag != 0;
    }
    return planesMakeSense(planes) ? shrinkToRgb(planes, factor) : QImage();
}

DecodedPicture HeifReading::read(QByteArrayView data, QSize atLeast, HeifRoad* road, bool preview) const
{
    const heif_compression_format codec = codecOf(data);
    const HeifPtr<heif_context> context(heif_context_alloc(), release());
    if (!context)
        throw PictureError::tooLargeToHold();
    heif_context_set_maximum_image_size_limit(context.get(), PictureLimits::maxHeifSide);
    // A phone's photo is a grid of tiles, each coded on its own: one on every core.
    heif_context_set_max_decoding_threads(context.get(), Cores::count());
    check(
        heif_context_read_from_memory_without_copy(context.get(), data.data(), size_t(data.size()), nullptr),
        codec);

    heif_image_handle* primaryHandle = nullptr;
    check(heif_context_get_primary_image_handle(context.get(), &primaryHandle), codec);
    const HeifPtr<heif_image_handle> primary(primaryHandle, release());
    const QSize shown = shownSize(primaryHandle);
    if (shown.isEmpty())
        throw PictureError(QStringLiteral("The picture cannot be read: its header gives it no size."));
    if (qint64(shown.width()) * shown.height() > PictureLimits::maxDeclaredPixels)
        throw PictureError::tooLarge(shown, PictureLimits::maxDeclaredPixels);
    if (!heif_have_decoder_for_format(codec))
        throw PictureError(missingDecoderReason(codec));

    const HeifBoxes boxes(data);
    Choice choice = choosePicture(context.get(), boxes, primaryHandle, atLeast, preview);
    if (preview && !choice.handle)
        return {};
    const heif_image_handle* chosen = choice.handle ? choice.handle.get() : primaryHandle;
    if (qint64(choice.shown.width()) * choice.shown.height() > PictureLimits::maxDecodedPixels)
        throw PictureError::tooLarge(shown, PictureLimits::maxDecodedPixels);
    // A grid or an overlay is put together on a canvas of the size its own data
    // declares, which libheif neither checks against the size the file gives the
    // picture nor limits; a grid's tiles may be overlays in turn.
    if (const std::optional<QSize> canvas = boxes.largestCanvas(choice.id)) {
        if (!canvas->isValid())
            throw PictureError::damagedOrIncomplete(
                QStringLiteral("how its parts are put together cannot be read"));
        if (qint64(canvas->width()) * canvas->height() > PictureLimits::maxDecodedPixels)
            throw PictureError::tooLarge(*canvas, PictureLimits::maxDecodedPixels);
    }

    const HeifPtr<heif_decoding_options> options(heif_decoding_options_alloc(), release());
    if (!options)
        throw PictureError::tooLargeToHold();
    options->ignore_transformations = choice.libheifTurns ? 0 : 1;
    // The box as the picture comes out, before the loader turns it.
    const QSize wanted = sideways(choice.orientation) ? atLeast.transposed() : atLeast;
    const int factor = coverFactor(choice.decoded(), wanted);
    QImage pixels;
    if (codec == heif_compression_HEVC && m_decoding == HevcDecoding::Fastest)
        pixels = decodeDirectly(boxes, choice, chosen, factor);
    if (road)
        *road = pixels.isNull() ? HeifRoad::Libheif : HeifRoad::Libde265;
    const std::optional<HeifCoding> coding = pixels.isNull() ? boxes.coding(choice.id) : std::nullopt;
    if (coding) {
        // Asked for the planes as coded, libheif 1.15 hands them out through RGB
        // and back (a few levels off where colours change sharply), but at full
        // size only once: they are shrunk before anything else is converted.
        const heif_colorspace space = coding->monochrome ? heif_colorspace_monochrome : heif_colorspace_YCbCr;
        const heif_chroma chroma = coding->monochrome     ? heif_chroma_monochrome
                                   : coding->chromaShiftY ? heif_chroma_420
                                   : coding->chromaShiftX ? heif_chroma_422
                                                          : heif_chroma_444;
        heif_image* decoded = nullptr;
        check(heif_decode_image(chosen, &decoded, space, chroma, options.get()), codec);
        const HeifPtr<heif_image> image(decoded, release());
        const YCbCrPlanes planes = planesOf(decoded, ycbcrMeaning(chosen, decoded),
                                            heif_image_handle_is_premultiplied_alpha(chosen) != 0);
        if (heif_image_get_colorspace(decoded) == space && planesMakeSense(planes))
            pixels = shrinkToRgb(planes, factor);
    }
    if (pixels.isNull())
        pixels = decodeAsRgba(chosen, options.get(), codec, wanted);
    DecodedPicture picture;
    picture.image = pixels;
    picture.orientation = choice.orientation;
    // A thumbnail without a profile of its own shows the primary picture's colours.
    picture.iccProfile = colourProfile(chosen);
    if (picture.iccProfile.isEmpty() && chosen != primaryHandle &&
        heif_image_handle_get_color_profile_type(chosen) == heif_color_profile_type_not_present)
        picture.iccProfile = colourProfile(primaryHandle);
    // The primary's size as its pixels come out, before the loader turns them.
    picture.storedSize = sideways(choice.orientation) ? shown.transposed() : shown;
    return picture;
}

} // namespace

DecodedPicture readHeif(QByteArrayView data, QSize atLeast, HevcDecoding decoding, HeifRoad* road)
{
    return HeifReading(decoding).read(data, atLeast, road);
}

DecodedPicture readHeifPreview(QByteArrayView data, QSize atLeast)
{
    return HeifReading(HevcDecoding::Fastest).read(data, atLeast, nullptr, true);
}

#else

DecodedPicture readHeif(QByteArrayView, QSize, HevcDecoding, HeifRoad*)
{
    throw PictureError(QStringLiteral("HEIC and AVIF pictures need the libheif library, which this build of "
                                      "the program was made without."));
}

DecodedPicture readHeifPreview(QByteArrayView, QSize)
{
    return {};
}

#endif
