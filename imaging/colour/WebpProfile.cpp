#include "imaging/colour/EmbeddedProfiles.h"

#include "imaging/PictureLimits.h"

#include <QtEndian>

#include <algorithm>

QByteArray webpColourProfile(QByteArrayView file)
{
    constexpr qsizetype header = 12; // "RIFF", the size of what follows it, "WEBP"
    if (file.size() < header || !file.startsWith("RIFF") || file.sliced(8, 4) != QByteArrayView("WEBP"))
        return {};
    // Bytes past the size the RIFF header gives are no part of the picture.
    const quint64 end =
        std::min<quint64>(quint64(file.size()), 8 + quint64(qFromLittleEndian<quint32>(file.data() + 4)));
    constexpr quint8 iccFlag = 0x20;
    for (quint64 at = header; at + 8 <= end;) {
        const QByteArrayView type = file.sliced(qsizetype(at), 4);
        const quint64 length = qFromLittleEndian<quint32>(file.data() + at + 4);
        if (length > end - at - 8)
            return {}; // a chunk that claims more than there is: nothing after it can be trusted
        const QByteArrayView payload = file.sliced(qsizetype(at + 8), qsizetype(length));
        if (at == header) {
            // Only the extended format carries a profile, and its header says whether
            // it does: readers ignore an ICCP chunk it does not announce.
            if (type != QByteArrayView("VP8X") || length < 1 || (quint8(payload[0]) & iccFlag) == 0)
                return {};
        } else if (type == QByteArrayView("ICCP")) {
            if (length == 0 || length > quint64(PictureLimits::maxProfileBytes))
                return {};
            return payload.toByteArray();
        }
        at += 8 + length + (length & 1); // a chunk of odd length is padded to an even one
    }
    return {};
}
