// blankRow for processors with AVX2: 32 pixels a step.
#include "realcamera/pass/background/background_filter.h"
#include "realcamera/pass/background/bounds_avx2_inline.h"

namespace background {
namespace detail {

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
using namespace avx2;

// Stops at the last multiple of 32 within width and leaves the remaining pixels untouched for the
// caller to finish.
__attribute__((target("avx2"))) int blankRowAvx2(const Bounds& bounds, int y, uchar* h, uchar* l,
                                                 uchar* s, uchar* bgr, int width) {
    const BoundsRow row(bounds, y);
    constexpr int kLanes = 32;
    int x = 0;
    for (; x + kLanes <= width; x += kLanes) {
        const __m256i hv = load(h + x), lv = load(l + x), sv = load(s + x);
        const __m256i blank = background32(row, x, hv, lv, sv);
        // True when no bit is set, meaning no background in the block, so all stores are skipped.
        if (_mm256_testz_si256(blank, blank)) continue;
        store(h + x, _mm256_andnot_si256(blank, hv));
        store(l + x, _mm256_andnot_si256(blank, lv));
        store(s + x, _mm256_andnot_si256(blank, sv));
        // Wants the pixels to keep, hence the flipped mask. Working in place is fine because each
        // 32 bytes are loaded before they are stored.
        copyKept(bgr + 3 * x, bgr + 3 * x, _mm256_xor_si256(blank, _mm256_set1_epi8(-1)));
    }
    return x;
}

#else

// Reporting 0 pixels done makes blankRow pass the whole row to blankSpan.
int blankRowAvx2(const Bounds&, int, uchar*, uchar*, uchar*, uchar*, int) { return 0; }

#endif

}  // namespace detail
}  // namespace background
