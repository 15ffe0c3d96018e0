// blankRow for processors with AVX2: 32 pixels a step.
#include "realcamera/background_filter.h"
#include "realcamera/bounds_avx2_inline.h"

namespace background {
namespace detail {

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
namespace {

#define ANAGLYPH_AVX2 __attribute__((target("avx2"))) inline

using namespace avx2;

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

__attribute__((target("avx2"))) int blankRowAvx2(const Bounds& bounds, int y, uchar* h, uchar* l,
                                                 uchar* s, uchar* bgr, int width) {
    const BoundsRow row(bounds, y);
    constexpr int kLanes = 32;
    int x = 0;
    for (; x + kLanes <= width; x += kLanes) {
        const __m256i hv = load(h + x), lv = load(l + x), sv = load(s + x);
        const __m256i blank = background32(row, x, hv, lv, sv);
        if (_mm256_testz_si256(blank, blank)) continue;
        store(h + x, _mm256_andnot_si256(blank, hv));
        store(l + x, _mm256_andnot_si256(blank, lv));
        store(s + x, _mm256_andnot_si256(blank, sv));
        const __m256i keep = _mm256_xor_si256(blank, _mm256_set1_epi8(-1));
        maskBgr16(_mm256_castsi256_si128(keep), bgr + 3 * x);
        maskBgr16(_mm256_extracti128_si256(keep, 1), bgr + 3 * x + 48);
    }
    return x;
}

#undef ANAGLYPH_AVX2

#else

int blankRowAvx2(const Bounds&, int, uchar*, uchar*, uchar*, uchar*, int) { return 0; }

#endif

}  // namespace detail
}  // namespace background
