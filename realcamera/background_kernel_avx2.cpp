#include "realcamera/background_filter.h"
#include "realcamera/background_rules.h"

// blankRow for processors with AVX2: the rules on 32 pixels a step.
#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace background {
namespace detail {

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
namespace {

using namespace rules;

#define ANAGLYPH_AVX2 __attribute__((target("avx2"))) inline

ANAGLYPH_AVX2 __m256i bytes(int value) { return _mm256_set1_epi8(static_cast<char>(value)); }
// All-ones where a <= b, from the saturating difference.
ANAGLYPH_AVX2 __m256i atMost(__m256i a, __m256i b) {
    return _mm256_cmpeq_epi8(_mm256_subs_epu8(a, b), _mm256_setzero_si256());
}
ANAGLYPH_AVX2 __m256i distance(__m256i a, __m256i b) {
    return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a));
}
ANAGLYPH_AVX2 __m256i load(const uchar* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
ANAGLYPH_AVX2 void store(uchar* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
ANAGLYPH_AVX2 __m256i select(__m256i mask, __m256i a, __m256i b) {
    return _mm256_blendv_epi8(b, a, mask);
}

// isBackground for 32 pixels, its rules in the same order of precedence.
ANAGLYPH_AVX2 __m256i background32(__m256i bh, __m256i bl, __m256i bs, __m256i h, __m256i l,
                                   __m256i s) {
    const __m256i grey = atMost(bs, bytes(kGreyMaxS));
    const __m256i greyMatch = atMost(_mm256_subs_epu8(s, bs), bytes(kGreyMarginS));
    const __m256i dark = atMost(bl, bytes(kDarkMaxL));
    const __m256i darkMatch = atMost(_mm256_subs_epu8(l, bl), bytes(kDarkMarginL));
    const __m256i bright = atMost(bytes(kBrightMinL), bl);
    const __m256i brightMatch = atMost(bytes(kBrightMinL), l);
    const __m256i dh = distance(h, bh), ds = distance(s, bs);
    const __m256i coloured = _mm256_and_si256(
        _mm256_and_si256(atMost(bytes(kColouredMinL), bl), atMost(bl, bytes(kColouredMaxL))),
        atMost(bytes(kColouredMinS), bs));
    const __m256i colouredMatch = _mm256_and_si256(atMost(dh, bytes(kColouredMaxDH - 1)),
                                                   atMost(ds, bytes(kColouredMaxDS - 1)));
    const __m256i unclearMatch = _mm256_and_si256(atMost(dh, bytes(kUnclearMaxDelta - 1)),
                                                  atMost(ds, bytes(kUnclearMaxDelta - 1)));
    return select(
        grey, greyMatch,
        select(dark, darkMatch,
               select(bright, brightMatch, select(coloured, colouredMatch, unclearMatch))));
}

// Each byte of a 16-pixel mask three times over, for 48 interleaved bytes.
ANAGLYPH_AVX2 void maskBgr16(__m128i mask, uchar* bgr) {
    const __m128i spread[3] = {
        _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5),
        _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10),
        _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15)};
    for (int i = 0; i < 3; ++i) {
        __m128i* p = reinterpret_cast<__m128i*>(bgr + 16 * i);
        _mm_storeu_si128(p, _mm_and_si128(_mm_loadu_si128(p), _mm_shuffle_epi8(mask, spread[i])));
    }
}

}  // namespace

__attribute__((target("avx2"))) int blankRowAvx2(const uchar* bh, const uchar* bl, const uchar* bs,
                                                 uchar* h, uchar* l, uchar* s, uchar* bgr,
                                                 int width) {
    constexpr int kLanes = 32;
    int x = 0;
    for (; x + kLanes <= width; x += kLanes) {
        const __m256i hv = load(h + x), lv = load(l + x), sv = load(s + x);
        const __m256i blank = background32(load(bh + x), load(bl + x), load(bs + x), hv, lv, sv);
        if (_mm256_testz_si256(blank, blank)) continue;
        store(h + x, _mm256_andnot_si256(blank, hv));
        store(l + x, _mm256_andnot_si256(blank, lv));
        store(s + x, _mm256_andnot_si256(blank, sv));
        const __m256i keep = _mm256_xor_si256(blank, bytes(0xff));
        maskBgr16(_mm256_castsi256_si128(keep), bgr + 3 * x);
        maskBgr16(_mm256_extracti128_si256(keep, 1), bgr + 3 * x + 48);
    }
    return x;
}

#undef ANAGLYPH_AVX2

#else

int blankRowAvx2(const uchar*, const uchar*, const uchar*, uchar*, uchar*, uchar*, uchar*, int) {
    return 0;
}

#endif

}  // namespace detail
}  // namespace background
