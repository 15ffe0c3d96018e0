#pragma once

// The background test of 32 pixels held in registers against a snapshot's
// bounds, for the AVX2 kernels; callers need avx2Available().
#include "realcamera/background_filter.h"

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#include <immintrin.h>

#define ANAGLYPH_AVX2 __attribute__((target("avx2"))) inline

namespace background {
namespace detail {
namespace avx2 {

ANAGLYPH_AVX2 __m256i load(const uchar* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
ANAGLYPH_AVX2 void store(uchar* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// All-ones where lo <= x <= hi: both saturating differences are 0 only inside.
ANAGLYPH_AVX2 __m256i within(__m256i x, const uchar* lo, const uchar* hi) {
    const __m256i outside =
        _mm256_or_si256(_mm256_subs_epu8(load(lo), x), _mm256_subs_epu8(x, load(hi)));
    return _mm256_cmpeq_epi8(outside, _mm256_setzero_si256());
}

// Row y of the bounds, one pointer per plane.
struct BoundsRow {
    const uchar *hLo, *hHi, *lLo, *lHi, *sLo, *sHi;
    BoundsRow(const Bounds& bounds, int y)
        : hLo(bounds.low[0].ptr<uchar>(y)),
          hHi(bounds.high[0].ptr<uchar>(y)),
          lLo(bounds.low[1].ptr<uchar>(y)),
          lHi(bounds.high[1].ptr<uchar>(y)),
          sLo(bounds.low[2].ptr<uchar>(y)),
          sHi(bounds.high[2].ptr<uchar>(y)) {}
};

// All-ones for the pixels x..x + 31 of the row that are background.
ANAGLYPH_AVX2 __m256i background32(const BoundsRow& row, int x, __m256i h, __m256i l, __m256i s) {
    return _mm256_and_si256(
        _mm256_and_si256(within(h, row.hLo + x, row.hHi + x), within(l, row.lLo + x, row.lHi + x)),
        within(s, row.sLo + x, row.sHi + x));
}

}  // namespace avx2
}  // namespace detail
}  // namespace background

#undef ANAGLYPH_AVX2
#endif
