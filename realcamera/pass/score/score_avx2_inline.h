#pragma once

// Both lens scores of 32 HLS pixels held in registers, for the AVX2 kernels
// that score what they have just converted; callers need avx2Available().
#include "realcamera/pass/score/score_kernels.h"
#include "realcamera/simd/cpu_features.h"

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#include <immintrin.h>

#define ANAGLYPH_AVX2 __attribute__((target("avx2"))) inline

namespace lens {
namespace detail {
namespace avx2 {

ANAGLYPH_AVX2 __m256i bytes(int value) { return _mm256_set1_epi8(static_cast<char>(value)); }
ANAGLYPH_AVX2 __m256i subs(__m256i a, __m256i b) { return _mm256_subs_epu8(a, b); }
ANAGLYPH_AVX2 __m256i adds(__m256i a, __m256i b) { return _mm256_adds_epu8(a, b); }
ANAGLYPH_AVX2 __m256i isZero(__m256i a) { return _mm256_cmpeq_epi8(a, _mm256_setzero_si256()); }

// All-ones where lo <= x <= hi: both saturating differences are 0 only inside.
ANAGLYPH_AVX2 __m256i within(__m256i x, int lo, int hi) {
    return isZero(_mm256_or_si256(subs(bytes(lo), x), subs(x, bytes(hi))));
}

// floor(x / 3) per byte, through 16-bit high products; unpack and pack stay
// within each 128-bit lane, so the byte order survives.
ANAGLYPH_AVX2 __m256i third(__m256i x) {
    const __m256i zero = _mm256_setzero_si256(), k = _mm256_set1_epi16(kThirdQ16);
    const __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(x, zero), k);
    const __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(x, zero), k);
    return _mm256_packus_epi16(lo, hi);
}

// Both scores of 32 pixels whose hues are at most 180. As in the baseline
// kernel, each score is 255 (or S) minus non-negative terms taken off with
// saturation, which is the clamp at 0, and a failed gate masks the lane.
// The gates come first: where no pixel passes either, both scores are 0
// without working out their terms, which is most of a frame.
ANAGLYPH_AVX2 void score32(__m256i h, __m256i l, __m256i s, uchar* outCyan, uchar* outRed) {
    const __m256i below = subs(bytes(90), h), above = subs(h, bytes(90));
    const __m256i cyanGate = _mm256_and_si256(
        _mm256_and_si256(isZero(_mm256_or_si256(subs(below, bytes(90 - kCyanMinH)),
                                                subs(above, bytes(kCyanMaxH - 90)))),
                         within(l, kCyanMinL, kCyanMaxL)),
        isZero(subs(bytes(kCyanMinS), s)));
    const __m256i redHue =
        _mm256_or_si256(isZero(subs(h, bytes(kRedMaxLowH))), isZero(subs(bytes(kRedMinHighH), h)));
    const __m256i redGate = _mm256_and_si256(
        _mm256_and_si256(within(l, kRedMinL, kRedMaxL), isZero(subs(bytes(kRedMinS), s))), redHue);
    if (_mm256_testz_si256(cyanGate, cyanGate)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(outCyan), _mm256_setzero_si256());
    } else {
        const __m256i hueOff = _mm256_or_si256(below, above);
        const __m256i hueTwice = adds(hueOff, hueOff);
        const __m256i hueLoss = adds(hueTwice, hueTwice);
        const __m256i lightLoss =
            _mm256_or_si256(subs(bytes(kCyanDarkL), l), subs(l, bytes(kCyanBrightL)));
        const __m256i halfMissing =
            _mm256_and_si256(_mm256_srli_epi16(_mm256_xor_si256(s, bytes(255)), 1), bytes(0x7f));
        const __m256i cyan = subs(subs(subs(bytes(255), halfMissing), hueLoss), lightLoss);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(outCyan), _mm256_and_si256(cyan, cyanGate));
    }
    if (_mm256_testz_si256(redGate, redGate)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(outRed), _mm256_setzero_si256());
        return;
    }
    const __m256i distance = _mm256_min_epu8(h, subs(bytes(180), h));
    const __m256i distanceTwice = adds(distance, distance);
    const __m256i hueCost = adds(adds(distanceTwice, distanceTwice), distanceTwice);
    const __m256i dark = _mm256_and_si256(subs(bytes(128), l), isZero(subs(l, bytes(kRedDarkL))));
    const __m256i overMid = subs(l, bytes(128));
    const __m256i bright =
        _mm256_and_si256(adds(overMid, overMid), isZero(subs(bytes(kRedBrightL), l)));
    const __m256i red = subs(subs(s, hueCost), third(_mm256_or_si256(dark, bright)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(outRed), _mm256_and_si256(red, redGate));
}

}  // namespace avx2
}  // namespace detail
}  // namespace lens

#undef ANAGLYPH_AVX2
#endif
