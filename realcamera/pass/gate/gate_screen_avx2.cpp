// The AVX2 gate screen: 32 BGR pixels at a time, which of them may pass a
// lens gate, from integer bounds with a margin over the float conversion.
#include "realcamera/pass/gate/gate_screen.h"
#include "realcamera/pass/score/score_kernels.h"
#include "realcamera/simd/avx2_deinterleave.h"

namespace lens {
namespace detail {

namespace {

constexpr ScreenGates kFixedGates =
    screenGates({kRedMinHighH - 180, kRedMaxLowH, kRedMinS, kRedMinL, kRedMaxL},
                {kCyanMinH - 90, kCyanMaxH - 90, kCyanMinS, kCyanMinL, kCyanMaxL});

}  // namespace

const ScreenGates& fixedScreenGates() { return kFixedGates; }

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
namespace {

#define ANAGLYPH_AVX2 __attribute__((target("avx2"))) inline

ANAGLYPH_AVX2 __m256i words(int value) { return _mm256_set1_epi16(static_cast<short>(value)); }
ANAGLYPH_AVX2 __m256i times(__m256i a, int k) { return _mm256_mullo_epi16(a, words(k)); }

// All-ones where lo <= x <= hi, 16-bit lanes.
ANAGLYPH_AVX2 __m256i within(__m256i x, int lo, int hi) {
    return _mm256_and_si256(_mm256_cmpgt_epi16(x, words(lo - 1)),
                            _mm256_cmpgt_epi16(words(hi + 1), x));
}

// S >= minS (its margin taken off) where 255 * (max - min) >= that times the divisor;
// spread, 255 times the difference, reaches 65025, so it is compared unsigned.
ANAGLYPH_AVX2 __m256i saturated(__m256i spread, __m256i divisor, int minS) {
    const __m256i needed = times(divisor, minS);
    return _mm256_cmpeq_epi16(_mm256_max_epu16(spread, needed), spread);
}

// All-ones in the 16-bit lanes (one pixel each, channels 0..255) that may pass.
ANAGLYPH_AVX2 __m256i mayPass(__m256i b, __m256i g, __m256i r, const ScreenGates& k) {
    const __m256i most = _mm256_max_epi16(_mm256_max_epi16(r, g), b);
    const __m256i least = _mm256_min_epi16(_mm256_min_epi16(r, g), b);
    const __m256i diff = _mm256_sub_epi16(most, least), sum = _mm256_add_epi16(most, least);
    const __m256i spread = times(diff, 255);
    const __m256i divisor = _mm256_min_epi16(sum, _mm256_sub_epi16(words(510), sum));
    const __m256i redMost = _mm256_cmpeq_epi16(most, r);
    const __m256i greenMost = _mm256_andnot_si256(redMost, _mm256_cmpeq_epi16(most, g));
    const __m256i blueMost =
        _mm256_andnot_si256(_mm256_or_si256(redMost, greenMost), _mm256_set1_epi16(-1));
    const __m256i gb = times(_mm256_sub_epi16(g, b), 60);
    const __m256i br = times(_mm256_sub_epi16(b, r), 60);
    const __m256i rg = times(_mm256_sub_epi16(r, g), 60);
    const __m256i redHue =
        _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpgt_epi16(gb, times(diff, k.redAboveDegrees)),
                                            _mm256_cmpgt_epi16(times(diff, k.redBelowDegrees), gb)),
                            redMost);
    const __m256i cyanHue = _mm256_or_si256(
        _mm256_andnot_si256(_mm256_cmpgt_epi16(times(diff, k.cyanFromDegrees), br), greenMost),
        _mm256_andnot_si256(_mm256_cmpgt_epi16(rg, times(diff, k.cyanToDegrees)), blueMost));
    const __m256i red =
        _mm256_and_si256(_mm256_and_si256(redHue, saturated(spread, divisor, k.redMinS)),
                         within(sum, k.redLowestSum, k.redHighestSum));
    const __m256i cyan =
        _mm256_and_si256(_mm256_and_si256(cyanHue, saturated(spread, divisor, k.cyanMinS)),
                         within(sum, k.cyanLowestSum, k.cyanHighestSum));
    return _mm256_or_si256(red, cyan);
}

// Inlined into each entry, so the fixed gates' terms are constants there.
ANAGLYPH_AVX2 uint32_t mask(const uchar* bgr, const ScreenGates& gates) {
    __m256i b, g, r;
    deinterleave(bgr, b, g, r);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = mayPass(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(g, zero),
                                _mm256_unpacklo_epi8(r, zero), gates);
    const __m256i high = mayPass(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(g, zero),
                                 _mm256_unpackhi_epi8(r, zero), gates);
    // Unpacking and packing both stay within the lanes: pixel order is back.
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(low, high)));
}

#undef ANAGLYPH_AVX2

}  // namespace

__attribute__((target("avx2"))) uint32_t mayScoreMaskAvx2(const uchar* bgr) {
    return mask(bgr, kFixedGates);
}

__attribute__((target("avx2"))) uint32_t mayScoreMaskAvx2(const uchar* bgr,
                                                          const ScreenGates& gates) {
    return mask(bgr, gates);
}

#else

uint32_t mayScoreMaskAvx2(const uchar*) { return ~uint32_t{0}; }
uint32_t mayScoreMaskAvx2(const uchar*, const ScreenGates&) { return ~uint32_t{0}; }

#endif

}  // namespace detail
}  // namespace lens
