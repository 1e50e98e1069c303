/*
 * Makes JPEG test files with libjpeg-turbo and decodes them back as references. encode turns the
 * scan script into libjpeg's scan records and converts the image to the byte layout the colours
 * need, then hands both to compress. libjpegDecode hands the bytes to decompress. Both helpers set
 * a jump point first, so a libjpeg error routed through onError returns false there; the caller
 * then destroys the libjpeg object and reports the failure. photoLike makes the seeded pictures
 * the tests feed to encode.
 */
#include "tests/support/JpegWriter.h"

#include <QRandomGenerator>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include <jpeglib.h>

namespace JpegWriter {

namespace {

// pub comes first so the error manager pointer libjpeg holds can be cast back to the whole struct
// to reach jump.
struct Errors
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's exit on a fatal error: control goes back to the setjmp in compress or
// decompress, which then return false.
void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1);
}

// Warnings and trace messages are dropped rather than printed.
void onMessage(j_common_ptr, int) {}

bool compress(jpeg_compress_struct& cinfo, Errors& errors, const QImage& source, const Options& options,
              const std::vector<jpeg_scan_info>& scans, unsigned char** out, unsigned long* size)
{
    // Returns nonzero only after onError has jumped back, while this frame is still live because
    // libjpeg runs inside it.
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, size);
    cinfo.image_width = JDIMENSION(source.width());
    cinfo.image_height = JDIMENSION(source.height());
    // Grey takes one byte a pixel, CMYK and YCCK take RGBA's four bytes as inks, and the rest take
    // RGBX with its fourth byte ignored.
    switch (options.colours) {
    case Colours::Grey:
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    case Colours::Cmyk:
    case Colours::Ycck:
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_CMYK;
        break;
    default:
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_EXT_RGBX;
        break;
    }
    // Picks the stored colour space from in_color_space, so it must follow the switch; Rgb and
    // Ycck then override that choice.
    jpeg_set_defaults(&cinfo);
    if (options.colours == Colours::Rgb)
        jpeg_set_colorspace(&cinfo, JCS_RGB);
    if (options.colours == Colours::Ycck)
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    // Only component 0 takes the options' sampling, so 2 by 2 against the others' 1 by 1 gives
    // 4:2:0.
    cinfo.comp_info[0].h_samp_factor = options.lumaH;
    cinfo.comp_info[0].v_samp_factor = options.lumaV;
    for (int c = 1; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.restart_interval = unsigned(options.restartInterval);
    cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
    cinfo.write_Adobe_marker = options.adobeMarker ? TRUE : FALSE;
    // A given script wins over progressive; libjpeg keeps the pointer, and scans lives in encode's
    // frame until compression ends.
    if (!scans.empty()) {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    } else if (options.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg takes the profile only after jpeg_start_compress and before the first scanline.
    if (!options.iccProfile.isEmpty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(options.iccProfile.constData()),
                               unsigned(options.iccProfile.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(source.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

bool decompress(jpeg_decompress_struct& cinfo, Errors& errors, const QByteArray& jpeg, int scale, QImage& out)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 (unsigned long)jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // Output is scale/8 of the picture: scale 2 on a 64 pixel side gives 16.
    cinfo.scale_num = unsigned(scale);
    cinfo.scale_denom = 8;
    cinfo.out_color_space = JCS_RGB;
    cinfo.do_block_smoothing = FALSE;
    jpeg_start_decompress(&cinfo);
    // Sized only now, as the output size is known after jpeg_start_decompress.
    out = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

QByteArray encode(const QImage& image, const Options& options)
{
    std::vector<jpeg_scan_info> scans;
    for (const Scan& scan : options.script) {
        jpeg_scan_info info{};
        info.comps_in_scan = int(scan.components.size());
        for (int i = 0; i < scan.components.size(); ++i)
            info.component_index[i] = scan.components[i];
        info.Ss = scan.ss;
        info.Se = scan.se;
        info.Ah = scan.ah;
        info.Al = scan.al;
        scans.push_back(info);
    }
    jpeg_compress_struct cinfo{};
    Errors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    errors.pub.emit_message = onMessage;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Made before the jump point: nothing with a destructor may live inside it.
    const bool inks = options.colours == Colours::Cmyk || options.colours == Colours::Ycck;
    const QImage source = options.colours == Colours::Grey ? image.convertToFormat(QImage::Format_Grayscale8)
                          : inks                           ? image.convertToFormat(QImage::Format_RGBA8888)
                                                           : image.convertToFormat(QImage::Format_RGBX8888);
    const bool ok = compress(cinfo, errors, source, options, scans, &out, &size);
    // Runs on both paths, so a failed compression still frees libjpeg's tables.
    jpeg_destroy_compress(&cinfo);
    // The bytes are copied before the buffer jpeg_mem_dest allocated is released with free.
    QByteArray bytes = ok ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(size)) : QByteArray();
    std::free(out);
    if (!ok)
        throw std::runtime_error("libjpeg-turbo could not write the test picture");
    return bytes;
}

QImage photoLike(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Noise spans -24 to 23.
            const int noise = int(random.bounded(48)) - 24;
            // Diagonal stripes: x/3 + y/5 modulo 7, times 9, adds 0 to 54.
            const int stripes = ((x / 3 + y / 5) % 7) * 9;
            // At x = 0 red is 80 plus noise and stripes; each channel is clamped to 0..255.
            const int r = 128 + (x * 97 / std::max(width, 1)) - 48 + noise + stripes;
            const int g = 90 + (y * 120 / std::max(height, 1)) + noise / 2 - stripes / 2;
            const int b = 60 + ((x + y) * 150 / std::max(width + height, 1)) - noise;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

QImage libjpegDecode(const QByteArray& jpeg, int scale)
{
    jpeg_decompress_struct cinfo{};
    Errors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    errors.pub.emit_message = onMessage;
    QImage out;
    const bool ok = decompress(cinfo, errors, jpeg, scale, out);
    jpeg_destroy_decompress(&cinfo);
    // An empty image marks a failed decode.
    return ok ? out.convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage libjpegPortableDecode(const QByteArray& jpeg, int scale)
{
    // libjpeg-turbo looks for JSIMD_FORCENONE once in each thread, the first
    // time it decodes there.
    QImage out;
    qputenv("JSIMD_FORCENONE", "1");
    // A fresh thread makes libjpeg-turbo read the variable anew; join comes before unsetting it so
    // the decode sees it.
    std::thread([&] { out = libjpegDecode(jpeg, scale); }).join();
    qunsetenv("JSIMD_FORCENONE");
    return out;
}

} // namespace JpegWriter
