#include "imaging/png/PngFilters.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define EASELCRAFT_PNG_SSE2 1
#endif

namespace {

// The predictor of the Paeth filter as PNG defines it, without branches.
inline int paeth(int left, int up, int upLeft)
{
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    const int upOrUpLeft = toUp <= toUpLeft ? up : upLeft;
    return toLeft <= toUp && toLeft <= toUpLeft ? left : upOrUpLeft;
}

void unfilterSub(uchar* row, qsizetype length, int bpp)
{
    for (qsizetype i = bpp; i < length; ++i)
        row[i] = uchar(row[i] + row[i - bpp]);
}

void unfilterUp(uchar* row, const uchar* previous, qsizetype length)
{
    // Each byte on its own: the compiler makes this whole vectors at a time.
    for (qsizetype i = 0; i < length; ++i)
        row[i] = uchar(row[i] + previous[i]);
}

void unfilterAverage(uchar* row, const uchar* previous, qsizetype length, int bpp)
{
    for (qsizetype i = 0; i < bpp && i < length; ++i)
        row[i] = uchar(row[i] + previous[i] / 2);
    for (qsizetype i = bpp; i < length; ++i)
        row[i] = uchar(row[i] + (row[i - bpp] + previous[i]) / 2);
}

void unfilterPaeth(uchar* row, const uchar* previous, qsizetype length, int bpp)
{
    for (qsizetype i = 0; i < bpp && i < length; ++i)
        row[i] = uchar(row[i] + previous[i]); // left and up-left are zero: up wins
    for (qsizetype i = bpp; i < length; ++i)
        row[i] = uchar(row[i] + paeth(row[i - bpp], previous[i], previous[i - bpp]));
}

#ifdef EASELCRAFT_PNG_SSE2
// A pixel of three or four bytes widened into 16-bit lanes, and back. Four bytes
// are read even for a pixel of three (Safe false) wherever a fourth lies within
// the row: a read of exactly three goes through memory the processor cannot
// forward from, and costs several times as much.
template <int Bytes, bool Safe>
inline __m128i loadPixel(const uchar* from)
{
    std::uint32_t value = 0;
    std::memcpy(&value, from, Safe ? Bytes : 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(value)), _mm_setzero_si128());
}

template <int Bytes>
inline void storePixel(uchar* to, __m128i pixel)
{
    const std::uint32_t value = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
    std::memcpy(to, &value, Bytes);
}

inline __m128i absolute(__m128i value)
{
    return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

inline __m128i select(__m128i mask, __m128i whenSet, __m128i otherwise)
{
    return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
}

// The low byte of each 16-bit lane is the sum modulo 256.
inline __m128i addBytes(__m128i a, __m128i b)
{
    return _mm_and_si128(_mm_add_epi16(a, b), _mm_set1_epi16(0xFF));
}

// Calls step(i, safe) for each pixel's first byte, the last pixel of three
// bytes told to read no further than its own.
template <int Bytes, typename Step>
inline void eachPixel(qsizetype length, Step step)
{
    const qsizetype last = length - Bytes;
    qsizetype i = 0;
    for (; i < last; i += Bytes)
        step(i, std::false_type{});
    if (i == last)
        step(i, std::true_type{});
}

template <int Bytes>
void subPixels(uchar* row, qsizetype length)
{
    __m128i left = _mm_setzero_si128();
    eachPixel<Bytes>(length, [&](qsizetype i, auto safe) {
        left = addBytes(loadPixel<Bytes, decltype(safe)::value>(row + i), left);
        storePixel<Bytes>(row + i, left);
    });
}

template <int Bytes>
void averagePixels(uchar* row, const uchar* previous, qsizetype length)
{
    __m128i left = _mm_setzero_si128();
    eachPixel<Bytes>(length, [&](qsizetype i, auto safe) {
        constexpr bool isSafe = decltype(safe)::value;
        const __m128i up = loadPixel<Bytes, isSafe>(previous + i);
        left = addBytes(loadPixel<Bytes, isSafe>(row + i), _mm_srli_epi16(_mm_add_epi16(left, up), 1));
        storePixel<Bytes>(row + i, left);
    });
}

template <int Bytes>
void paethPixels(uchar* row, const uchar* previous, qsizetype length)
{
    __m128i left = _mm_setzero_si128(), upLeft = _mm_setzero_si128();
    eachPixel<Bytes>(length, [&](qsizetype i, auto safe) {
        constexpr bool isSafe = decltype(safe)::value;
        const __m128i up = loadPixel<Bytes, isSafe>(previous + i);
        // The distances of left + up - upLeft from each of the three.
        const __m128i fromUp = _mm_sub_epi16(left, upLeft);
        const __m128i fromLeft = _mm_sub_epi16(up, upLeft);
        const __m128i toUpLeft = absolute(_mm_add_epi16(fromLeft, fromUp));
        const __m128i toLeft = absolute(fromLeft);
        const __m128i toUp = absolute(fromUp);
        const __m128i upOrUpLeft = select(_mm_cmpgt_epi16(toUp, toUpLeft), upLeft, up);
        const __m128i leftLoses = _mm_or_si128(_mm_cmpgt_epi16(toLeft, toUp), _mm_cmpgt_epi16(toLeft, toUpLeft));
        const __m128i predicted = select(leftLoses, upOrUpLeft, left);
        left = addBytes(loadPixel<Bytes, isSafe>(row + i), predicted);
        storePixel<Bytes>(row + i, left);
        upLeft = up;
    });
}
#endif

} // namespace

bool unfilterPngRow(int filter, uchar* row, const uchar* previous, qsizetype length, int bytesPerPixel)
{
#ifdef EASELCRAFT_PNG_SSE2
    // Photos are RGB or RGBA: a pixel at a time in vector lanes. Each pixel
    // depends on the one to its left, so wider steps would not help.
    if (bytesPerPixel == 3 || bytesPerPixel == 4) {
        const bool three = bytesPerPixel == 3;
        switch (filter) {
        case 0:
            return true;
        case 1:
            three ? subPixels<3>(row, length) : subPixels<4>(row, length);
            return true;
        case 2:
            unfilterUp(row, previous, length);
            return true;
        case 3:
            three ? averagePixels<3>(row, previous, length) : averagePixels<4>(row, previous, length);
            return true;
        case 4:
            three ? paethPixels<3>(row, previous, length) : paethPixels<4>(row, previous, length);
            return true;
        default:
            return false;
        }
    }
#endif
    switch (filter) {
    case 0:
        return true;
    case 1:
        unfilterSub(row, length, bytesPerPixel);
        return true;
    case 2:
        unfilterUp(row, previous, length);
        return true;
    case 3:
        unfilterAverage(row, previous, length, bytesPerPixel);
        return true;
    case 4:
        unfilterPaeth(row, previous, length, bytesPerPixel);
        return true;
    default:
        return false;
    }
}
