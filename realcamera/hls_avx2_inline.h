#pragma once

// OpenCV's vector formula for BGR to HLS on 32 pixels held in registers, for
// the AVX2 kernels that convert and go on working on the result; callers
// need avx2FmaAvailable().
#include "realcamera/avx2_deinterleave.h"
#include "realcamera/hls_convert.h"

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#define ANAGLYPH_AVX2_FMA __attribute__((target("avx2,fma"))) inline

namespace hls {
namespace detail {
namespace avx2 {

ANAGLYPH_AVX2_FMA __m256 all(float value) { return _mm256_set1_ps(value); }
ANAGLYPH_AVX2_FMA __m256 select(__m256 mask, __m256 a, __m256 b) {
    return _mm256_blendv_ps(b, a, mask);
}

template <bool kFma>
ANAGLYPH_AVX2_FMA void pixels8(__m256 b, __m256 g, __m256 r, __m256i& h, __m256i& l, __m256i& s) {
    const __m256 most = _mm256_max_ps(_mm256_max_ps(r, g), b);
    const __m256 least = _mm256_min_ps(_mm256_min_ps(r, g), b);
    const __m256 diff = _mm256_sub_ps(most, least), sum = _mm256_add_ps(most, least);
    const __m256 half = all(0.5f);
    const __m256 light = _mm256_mul_ps(sum, half);
    const __m256 divisor =
        select(_mm256_cmp_ps(light, half, _CMP_LT_OQ), sum, _mm256_sub_ps(all(2.f), sum));
    const __m256 sat = _mm256_div_ps(diff, divisor);
    const __m256 redMost = _mm256_cmp_ps(most, r, _CMP_EQ_OQ);
    const __m256 greenMost = _mm256_cmp_ps(most, g, _CMP_EQ_OQ);
    const __m256 offset = select(redMost, _mm256_sub_ps(g, b),
                                 select(greenMost, _mm256_sub_ps(b, r), _mm256_sub_ps(r, g)));
    const __m256 base = select(redMost, _mm256_and_ps(_mm256_cmp_ps(g, b, _CMP_LT_OQ), all(360.f)),
                               select(greenMost, all(120.f), all(240.f)));
    const __m256 scale = _mm256_div_ps(all(60.f), diff);
    const __m256 turned = kFma ? _mm256_fmadd_ps(offset, scale, base)
                               : _mm256_add_ps(_mm256_mul_ps(offset, scale), base);
    const __m256 hue = _mm256_mul_ps(turned, half);
    // OpenCV zeroes H and S where max == min. Here they come out NaN (0 / 0,
    // 0 * inf), which converts to INT_MIN and packs to 0: the same bytes
    // without the mask. (A positive difference is at least 1/255.)
    h = _mm256_cvtps_epi32(hue);
    l = _mm256_cvtps_epi32(_mm256_mul_ps(light, all(255.f)));
    s = _mm256_cvtps_epi32(_mm256_mul_ps(sat, all(255.f)));
}

ANAGLYPH_AVX2_FMA __m256 unit(__m128i eightBytes) {
    return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(eightBytes)), all(1.f / 255.f));
}

// The low or the high 8 bytes of a 16-byte half.
ANAGLYPH_AVX2_FMA __m128i eighth(__m128i half, int high) {
    return high ? _mm_srli_si128(half, 8) : half;
}

// Four vectors of 8 ints (pixels 0..7, 8..15, 16..23, 24..31) into 32 bytes
// in pixel order, saturating as OpenCV's saturate_cast does.
ANAGLYPH_AVX2_FMA __m256i packBytes(const __m256i q[4]) {
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// 32 pixels, or of them only the groups of 8 that have a bit set in mask;
// the others come out as H = L = S = 0.
template <bool kFma>
ANAGLYPH_AVX2_FMA void convert32Masked(__m256i b8, __m256i g8, __m256i r8, uint32_t mask,
                                       __m256i& h, __m256i& l, __m256i& s) {
    __m256i hs[4], ls[4], ss[4];
    const __m128i halves[3][2] = {{_mm256_castsi256_si128(b8), _mm256_extracti128_si256(b8, 1)},
                                  {_mm256_castsi256_si128(g8), _mm256_extracti128_si256(g8, 1)},
                                  {_mm256_castsi256_si128(r8), _mm256_extracti128_si256(r8, 1)}};
    for (int i = 0; i < 4; ++i) {
        if ((mask >> (8 * i)) & 0xffu) {
            pixels8<kFma>(unit(eighth(halves[0][i / 2], i % 2)),
                          unit(eighth(halves[1][i / 2], i % 2)),
                          unit(eighth(halves[2][i / 2], i % 2)), hs[i], ls[i], ss[i]);
        } else {
            hs[i] = ls[i] = ss[i] = _mm256_setzero_si256();
        }
    }
    h = packBytes(hs);
    l = packBytes(ls);
    s = packBytes(ss);
}

template <bool kFma>
ANAGLYPH_AVX2_FMA void convert32(__m256i b8, __m256i g8, __m256i r8, __m256i& h, __m256i& l,
                                 __m256i& s) {
    convert32Masked<kFma>(b8, g8, r8, ~uint32_t{0}, h, l, s);
}

}  // namespace avx2
}  // namespace detail
}  // namespace hls

#undef ANAGLYPH_AVX2_FMA
#endif
