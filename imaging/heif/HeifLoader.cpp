#include "imaging/PictureLoader.h"
#include "imaging/heif/HeifReader.h"

#include <QtEndian>

namespace {

enum class IsoBrand
{
    None,
    Heif,
    Avif
};

// An ISO base media file (HEIF, AVIF) starts with an 'ftyp' box naming its major
// brand and the brands it is compatible with. An AVIF may name HEIF's brands too.
IsoBrand isoBrand(QByteArrayView file)
{
    if (file.size() < 16 || file.sliced(4, 4) != QByteArrayView("ftyp"))
        return IsoBrand::None;
    const quint32 boxSize = qFromBigEndian<quint32>(file.data());
    const qsizetype end = qMin<qsizetype>(file.size(), boxSize < 16 ? 16 : boxSize);
    bool heif = false;
    for (qsizetype at = 8; at + 4 <= end; at += 4) {
        if (at == 12)
            continue; // the minor version, not a brand
        const QByteArrayView brand = file.sliced(at, 4);
        if (brand == QByteArrayView("avif") || brand == QByteArrayView("avis"))
            return IsoBrand::Avif;
        for (const char* known : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
            heif = heif || brand == QByteArrayView(known);
    }
    return heif ? IsoBrand::Heif : IsoBrand::None;
}

DecodedPicture decodeHeif(const PictureInput& input, QSize atLeast)
{
    return readHeif(input.bytes, atLeast);
}

DecodedPicture previewHeif(const PictureInput& input, QSize atLeast)
{
    return readHeifPreview(input.bytes, atLeast);
}

} // namespace

// HEIC and AVIF: libheif, loaded when the first such picture is opened. The
// reader checks sizes itself, libheif completeness.
extern const PictureLoader heifLoader = {
    .name = "HEIC",
    .extensions = "heic heif hif",
    .recognises = [](QByteArrayView file) { return isoBrand(file) == IsoBrand::Heif; },
    .check = [](const PictureInput&) {},
    .decode = decodeHeif,
    .preview = previewHeif,
};

extern const PictureLoader avifLoader = {
    .name = "AVIF",
    .extensions = "avif",
    .recognises = [](QByteArrayView file) { return isoBrand(file) == IsoBrand::Avif; },
    .check = [](const PictureInput&) {},
    .decode = decodeHeif,
    .preview = previewHeif,
};
