#pragma once

// The background test of 32 pixels held in registers against a snapshot's
// bounds, for the AVX2 kernels; callers need avx2Available().
#include "realcamera/pass/background/background_filter.h"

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

// The 32 pixels' 96 BGR bytes from source to dest (which may be source), each pixel's three bytes
// kept where its byte of keep is all-ones and zeroed where it is 0.
ANAGLYPH_AVX2 void copyKept(const uchar* source, uchar* dest, __m256i keep) {
    // Bytes 0..31 hold pixels 0..10, 32..63 pixels 10..21, 64..95 pixels 21..31:
    // each lane's shuffle picks from the 16 mask bytes placed in that lane.
    const __m256i low = _mm256_permute2x128_si256(keep, keep, 0x00);
    const __m256i high = _mm256_permute2x128_si256(keep, keep, 0x11);
    const __m256i spread0 = _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5,
                                             6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m256i spread1 =
        _mm256_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15, 0, 0, 0, 1,
                         1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m256i spread2 =
        _mm256_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12,
                         12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    const __m256i masks[3] = {_mm256_shuffle_epi8(low, spread0), _mm256_shuffle_epi8(keep, spread1),
                              _mm256_shuffle_epi8(high, spread2)};
    for (int i = 0; i < 3; ++i) {
        store(dest + 32 * i, _mm256_and_si256(load(source + 32 * i), masks[i]));
    }
}

}  // namespace avx2
}  // namespace detail
}  // namespace background

#undef ANAGLYPH_AVX2
#endif
