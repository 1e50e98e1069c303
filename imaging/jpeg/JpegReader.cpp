#include "imaging/jpeg/JpegReader.h"

#include "imaging/ExifOrientation.h"
#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"
#include "imaging/jpeg/JpegMarkers.h"
#include "imaging/jpeg/JpegReducedDecoder.h"

#include <QList>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg-turbo reports trouble in the data as warnings and carries on with grey;
// these are sorted here into what the program accepts and what it refuses.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool ranOut = false;    // the data ended; harmless after the last scan
    bool cutInScan = false; // a scan needed bits that were not there
    bool damaged = false;   // a warning that changes pixels
    bool tooManyScans = false;
    char damage[JMSG_LENGTH_MAX] = {};
    char error[JMSG_LENGTH_MAX] = {};
};

void onError(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->error);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // tracing
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
        errors->ranOut = true;
        break;
    case JWRN_HIT_MARKER:
        errors->cutInScan = true;
        break;
    // Stray bytes between segments, an unknown Adobe transform (taken as YCbCr),
    // a newer JFIF version and a broken colour profile leave the pixels alone.
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_ADOBE_XFORM:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
        break;
    default:
        if (!errors->damaged)
            (*cinfo->err->format_message)(cinfo, errors->damage);
        errors->damaged = true;
        break;
    }
}

void onProgress(j_common_ptr cinfo)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > PictureLimits::maxJpegScans) {
        reinterpret_cast<ErrorManager*>(cinfo->err)->tooManyScans = true;
        (*cinfo->err->error_exit)(cinfo);
    }
}

// One libjpeg-turbo decompressor. Every call into the library goes through a
// function below that sets the jump point first and holds nothing with a
// destructor, so that an error's longjmp skips no C++ clean-up; those functions
// return false, and the caller throws with the reason.
struct Session
{
    Session()
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        cinfo.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = onError;
        errors.pub.emit_message = onMessage;
        progress.progress_monitor = onProgress;
    }
    ~Session() { jpeg_destroy_decompress(&cinfo); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress{};
    bool coefficientsMissing = false;
};

bool readHeader(Session& session, const uchar* data, qsizetype size)
{
    if (setjmp(session.errors.jump))
        return false;
    jpeg_create_decompress(&session.cinfo);
    session.cinfo.mem->max_memory_to_use = PictureLimits::maxJpegCoefficientBytes;
    session.cinfo.progress = &session.progress;
    jpeg_mem_src(&session.cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&session.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&session.cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&session.cinfo, TRUE);
    return true;
}

bool readIccProfile(Session& session, JOCTET** profile, unsigned int* length)
{
    if (setjmp(session.errors.jump))
        return false;
    if (!jpeg_read_icc_profile(&session.cinfo, profile, length))
        *profile = nullptr;
    return true;
}

bool chooseOutput(Session& session, int scale, J_COLOR_SPACE colours)
{
    if (setjmp(session.errors.jump))
        return false;
    session.cinfo.scale_num = unsigned(scale);
    session.cinfo.scale_denom = 8;
    session.cinfo.out_color_space = colours;
    session.cinfo.dct_method = JDCT_ISLOW;
    session.cinfo.do_fancy_upsampling = TRUE;
    // Smoothing guesses at coefficients a cut progressive file never sent; a
    // whole file does not need it, and a cut one is refused anyway.
    session.cinfo.do_block_smoothing = FALSE;
    jpeg_calc_output_dimensions(&session.cinfo);
    return true;
}

bool decodeInto(Session& session, uchar* pixels, qsizetype bytesPerLine)
{
    if (setjmp(session.errors.jump))
        return false;
    jpeg_decompress_struct& cinfo = session.cinfo;
    jpeg_start_decompress(&cinfo);
    JSAMPROW rows[16];
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = pixels + qsizetype(first + i) * bytesPerLine;
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    // A progressive file cut between scans decodes without a warning, its
    // missing detail left at zero; only the precision its coefficients reached
    // tells. They are all in by now, and gone once the decode is finished.
    if (cinfo.progressive_mode) {
        for (int c = 0; c < cinfo.num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (cinfo.coef_bits[c][k] != 0)
                    session.coefficientsMissing = true;
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

[[noreturn]] void throwFailure(const Session& session)
{
    if (session.errors.tooManyScans)
        throw PictureError::damaged(QStringLiteral("it holds too many scans"));
    if (session.errors.ranOut || session.errors.cutInScan)
        throw PictureError::incomplete();
    throw PictureError(
        QStringLiteral("The picture cannot be read (%1).").arg(QString::fromLocal8Bit(session.errors.error)));
}

int orientationOf(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0)
            return exifOrientation(QByteArrayView(reinterpret_cast<const char*>(marker->data) + 6,
                                                  qsizetype(marker->data_length) - 6));
    }
    return 1;
}

// The smallest M whose M/8 decode, rounded up as libjpeg-turbo rounds, covers the
// wanted size in the stored orientation.
int scaleFor(QSize stored, QSize atLeast)
{
    const auto scaled = [stored](int m) {
        return QSize(int((qint64(stored.width()) * m + 7) / 8), int((qint64(stored.height()) * m + 7) / 8));
    };
    int m = 1;
    while (m < 8 && (atLeast.isEmpty() || scaled(m).width() < atLeast.width() ||
                     scaled(m).height() < atLeast.height()))
        ++m;
    // A picture too large to hold whole is decoded as far reduced as that needs.
    while (m > 1 && PictureLimits::exceeds(scaled(m), PictureLimits::maxDecodedPixels))
        --m;
    return m;
}

// The whole-image coefficient buffer libjpeg-turbo allocates for a file of
// several scans, in bytes.
qint64 coefficientBytes(const jpeg_decompress_struct& cinfo)
{
    qint64 bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        const qint64 wide =
            (qint64(comp.width_in_blocks) + comp.h_samp_factor - 1) / comp.h_samp_factor * comp.h_samp_factor;
        const qint64 high = (qint64(comp.height_in_blocks) + comp.v_samp_factor - 1) / comp.v_samp_factor *
                            comp.v_samp_factor;
        bytes += wide * high * qint64(sizeof(JBLOCK));
    }
    return bytes;
}

// Whether every component of the frame appears in a scan before the data ends.
// A sequential file of several scans that stops between them decodes without a
// warning, the components still to come left grey; progressive files tell the
// same by the precision of their coefficients.
bool everyComponentScanned(const uchar* data, qsizetype size, QList<int> unseen)
{
    qsizetype pos = 2;
    while (!unseen.isEmpty()) {
        const JpegMarker found = nextJpegMarker(data, size, pos, true);
        if (found.code < 0)
            return false;
        const int marker = found.code;
        pos = found.after;
        if (marker == 0xD9 || pos + 2 > size)
            return false;
        const qsizetype end = pos + ((data[pos] << 8) | data[pos + 1]);
        if (marker == 0xDA && pos + 3 <= size) {
            const int count = data[pos + 2];
            for (int i = 0; i < count && pos + 3 + 2 * i < size; ++i)
                unseen.removeAll(data[pos + 3 + 2 * i]);
        }
        pos = end;
    }
    return true;
}

} // namespace

DecodedPicture readJpeg(QByteArrayView data, QSize atLeast, const JpegScanSplit& split)
{
    if (data.isEmpty())
        throw PictureError::emptyFile();
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    if (data.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        throw PictureError(QStringLiteral("The file is not a JPEG picture."));

    Session session;
    if (!readHeader(session, bytes, data.size()))
        throwFailure(session);
    jpeg_decompress_struct& cinfo = session.cinfo;

    DecodedPicture picture;
    picture.storedSize = QSize(int(cinfo.image_width), int(cinfo.image_height));
    if (qint64(cinfo.image_width) * cinfo.image_height > PictureLimits::maxDeclaredPixels)
        throw PictureError::tooLarge(cinfo.image_width, cinfo.image_height, PictureLimits::maxDeclaredPixels);
    picture.orientation = orientationOf(cinfo);

    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    if (!readIccProfile(session, &profile, &profileLength))
        throwFailure(session);
    if (profile) {
        picture.iccProfile = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(profileLength));
        std::free(profile);
    }

    const bool turned = picture.orientation >= 5;
    const int scale = scaleFor(picture.storedSize, turned ? atLeast.transposed() : atLeast);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const J_COLOR_SPACE colours = cmyk                                            ? JCS_CMYK
                                  : QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA
                                                                                  : JCS_EXT_ARGB;
    if (!chooseOutput(session, scale, colours))
        throwFailure(session);
    if (qint64(cinfo.output_width) * cinfo.output_height > PictureLimits::maxDecodedPixels)
        throw PictureError::tooLarge(cinfo.image_width, cinfo.image_height, PictureLimits::maxDeclaredPixels);
    const bool multipleScans = jpeg_has_multiple_scans(&cinfo);
    // What is needed after the decode, when libjpeg-turbo has freed its frame.
    QList<int> componentIds;
    for (int c = 0; c < cinfo.num_components; ++c)
        componentIds.append(cinfo.comp_info[c].component_id);
    if (multipleScans && coefficientBytes(cinfo) > PictureLimits::maxJpegCoefficientBytes)
        throw PictureError::tooLarge(cinfo.image_width, cinfo.image_height,
                                     PictureLimits::maxJpegCoefficientBytes * cinfo.image_width *
                                         cinfo.image_height / coefficientBytes(cinfo));

    if (scale == 1 && !cmyk && (cinfo.progressive_mode || !multipleScans)) {
        picture.image = decodeJpegAtEighth(data, split);
        if (!picture.image.isNull())
            return picture;
    }

    picture.image = QImage(int(cinfo.output_width), int(cinfo.output_height),
                           cmyk ? QImage::Format_RGBA8888 : QImage::Format_RGB32);
    if (picture.image.isNull())
        throw PictureError::outOfMemory();
    if (!decodeInto(session, picture.image.bits(), picture.image.bytesPerLine()))
        throwFailure(session);

    if (session.errors.cutInScan)
        throw PictureError::incomplete();
    if (session.errors.damaged)
        throw PictureError(QStringLiteral("The picture is damaged (%1).")
                               .arg(QString::fromLocal8Bit(session.errors.damage)));
    if (session.coefficientsMissing)
        throw PictureError::incomplete();
    if (!cinfo.progressive_mode && multipleScans && session.errors.ranOut &&
        !everyComponentScanned(bytes, data.size(), componentIds))
        throw PictureError::incomplete();

    if (cmyk) {
        picture.pixels = DecodedPicture::Pixels::Cmyk;
        // Adobe's writers, Photoshop first, store CMYK inverted (255 is no ink)
        // and say so with their APP14 marker; libjpeg-turbo hands the values on
        // as stored.
        if (cinfo.saw_Adobe_marker)
            picture.image.invertPixels(QImage::InvertRgba);
    }
    return picture;
}
