#pragma once

#include <QtGlobal>

#include <cstring>

// A marker found in a JPEG file: its code (0xC0 to 0xFE), and where the byte
// after the code lies, which is where a segment's length begins.
struct JpegMarker
{
    int code = -1; // -1: the data ended before another marker
    qsizetype after = 0;
};

// The next marker at or after pos, found as libjpeg-turbo finds it: bytes that
// are not 0xFF are passed over (the coded data of a scan), so are the fill bytes
// 0xFF that may stand before a code, and FF 00, which is a 0xFF inside coded
// data. With passRestarts, the restart markers RST0 to RST7 inside a scan's data
// are passed over too.
inline JpegMarker nextJpegMarker(const uchar* data, qsizetype size, qsizetype pos, bool passRestarts = false)
{
    for (;;) {
        // Coded data can be megabytes long between two markers.
        const void* found = pos < size ? std::memchr(data + pos, 0xFF, size_t(size - pos)) : nullptr;
        if (!found)
            return {-1, size};
        pos = static_cast<const uchar*>(found) - data;
        while (pos < size && data[pos] == 0xFF)
            ++pos;
        if (pos >= size)
            return {-1, size};
        const int code = data[pos++];
        if (code != 0x00 && !(passRestarts && code >= 0xD0 && code <= 0xD7))
            return {code, pos};
    }
}
