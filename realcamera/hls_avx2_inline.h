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

ANAGLYPH_AVX2_FMA __m256 unit(__m128i eightBytes) {
    return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(eightBytes)), all(1.f / 255.f));
}

// The low or the high 8 bytes of a 16-byte half.
ANAGLYPH_AVX2_FMA __m128i eighth(__m128i half, int high) {
    return high ? _mm_srli_si128(half, 8) : half;
}

// OpenCV's float steps on 8 pixels, given as the bytes of their largest and
// smallest channel and of the two channels whose difference is the hue's
// offset, and the hue's base in degrees. OpenCV finds the largest channel
// and the offset's channels in float; the bytes pick the same ones, since
// c / 255 keeps the order of the bytes. Then the same float operations in
// the same order.
template <bool kFma>
ANAGLYPH_AVX2_FMA void pixels8(__m128i most8, __m128i least8, __m128i p8, __m128i q8, __m256 base,
                               __m256i& h, __m256i& l, __m256i& s) {
    const __m256 most = unit(most8), least = unit(least8);
    const __m256 diff = _mm256_sub_ps(most, least), sum = _mm256_add_ps(most, least);
    const __m256 half = all(0.5f);
    const __m256 light = _mm256_mul_ps(sum, half);
    const __m256 divisor =
        select(_mm256_cmp_ps(light, half, _CMP_LT_OQ), sum, _mm256_sub_ps(all(2.f), sum));
    const __m256 sat = _mm256_div_ps(diff, divisor);
    const __m256 offset = _mm256_sub_ps(unit(p8), unit(q8));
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
    // Which channel is largest, as OpenCV decides it: red first, then green.
    const __m256i most = _mm256_max_epu8(_mm256_max_epu8(r8, g8), b8);
    const __m256i least = _mm256_min_epu8(_mm256_min_epu8(r8, g8), b8);
    const __m256i redMost = _mm256_cmpeq_epi8(most, r8);
    const __m256i greenMost = _mm256_cmpeq_epi8(most, g8);
    // The offset is g - b, b - r or r - g; its base 0 (360 where g < b), 120
    // or 240 degrees, as an index 0..3 into baseDegrees.
    const __m256i p = _mm256_blendv_epi8(_mm256_blendv_epi8(r8, b8, greenMost), g8, redMost);
    const __m256i q = _mm256_blendv_epi8(_mm256_blendv_epi8(g8, r8, greenMost), b8, redMost);
    const __m256i greenBelowBlue =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(g8, b8), g8), _mm256_set1_epi8(3));
    const __m256i baseIndex =
        _mm256_blendv_epi8(_mm256_blendv_epi8(_mm256_set1_epi8(2), _mm256_set1_epi8(1), greenMost),
                           greenBelowBlue, redMost);
    const __m256 baseDegrees = _mm256_setr_ps(0.f, 120.f, 240.f, 360.f, 0.f, 0.f, 0.f, 0.f);
    const __m128i halves[5][2] = {
        {_mm256_castsi256_si128(most), _mm256_extracti128_si256(most, 1)},
        {_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1)},
        {_mm256_castsi256_si128(p), _mm256_extracti128_si256(p, 1)},
        {_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1)},
        {_mm256_castsi256_si128(baseIndex), _mm256_extracti128_si256(baseIndex, 1)}};
    __m256i hs[4], ls[4], ss[4];
    for (int i = 0; i < 4; ++i) {
        if ((mask >> (8 * i)) & 0xffu) {
            auto group = [&](int k) { return eighth(halves[k][i / 2], i % 2); };
            const __m256 base =
                _mm256_permutevar8x32_ps(baseDegrees, _mm256_cvtepu8_epi32(group(4)));
            pixels8<kFma>(group(0), group(1), group(2), group(3), base, hs[i], ls[i], ss[i]);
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
