#pragma once

// OpenCV's vector formula for BGR to HLS on 32 pixels held in registers, for
// the AVX2 kernels that convert and go on working on the result; callers
// need avx2FmaAvailable().
#include "realcamera/pass/hls/hls_convert.h"
#include "realcamera/simd/avx2_deinterleave.h"

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#define ANAGLYPH_AVX2_FMA __attribute__((target("avx2,fma"))) inline

namespace hls {
namespace detail {
namespace avx2 {

ANAGLYPH_AVX2_FMA __m256 all(float value) { return _mm256_set1_ps(value); }
ANAGLYPH_AVX2_FMA __m256 select(__m256 mask, __m256 a, __m256 b) {
    return _mm256_blendv_ps(b, a, mask);
}

ANAGLYPH_AVX2_FMA __m256 unit(__m256i channel) {
    return _mm256_mul_ps(_mm256_cvtepi32_ps(channel), all(1.f / 255.f));
}

// Group k (0..3) of 32 bytes as 8 ints: bytes 4k..4k+3 of each 128-bit
// lane, that is pixels 4k..4k+3 and 16 + 4k..16 + 4k + 3. In this order the
// packs at the end put the pixels back in place without a permute.
ANAGLYPH_AVX2_FMA __m256i group(__m256i bytes, int k) {
    const char o = static_cast<char>(4 * k);
    const __m256i spread =
        _mm256_setr_epi8(o, -1, -1, -1, o + 1, -1, -1, -1, o + 2, -1, -1, -1, o + 3, -1, -1, -1, o,
                         -1, -1, -1, o + 1, -1, -1, -1, o + 2, -1, -1, -1, o + 3, -1, -1, -1);
    return _mm256_shuffle_epi8(bytes, spread);
}

// The mask bits of the pixels in group k.
constexpr uint32_t groupBits(int k) { return (0xfu << (4 * k)) | (0xfu << (16 + 4 * k)); }

// OpenCV's float steps on 8 pixels, given as the bytes of their largest and
// smallest channel and of the two channels whose difference is the hue's
// offset, and the hue's base in degrees. OpenCV finds the largest channel
// and the offset's channels in float; the bytes pick the same ones, since
// c / 255 keeps the order of the bytes. Then the same float operations in
// the same order.
template <bool kFma>
ANAGLYPH_AVX2_FMA void pixels8(__m256i most8, __m256i least8, __m256i p8, __m256i q8, __m256 base,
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

// Four vectors of 8 ints, groups 0..3, into 32 bytes in pixel order,
// saturating as OpenCV's saturate_cast does.
ANAGLYPH_AVX2_FMA __m256i packBytes(const __m256i q[4]) {
    return _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
}

// 32 pixels, or of them only the groups of 8 (see group()) that have a bit
// set in mask; the others come out as H = L = S = 0.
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
    __m256i hs[4], ls[4], ss[4];
    for (int k = 0; k < 4; ++k) {
        if (mask & groupBits(k)) {
            const __m256 base = _mm256_permutevar8x32_ps(baseDegrees, group(baseIndex, k));
            pixels8<kFma>(group(most, k), group(least, k), group(p, k), group(q, k), base, hs[k],
                          ls[k], ss[k]);
        } else {
            hs[k] = ls[k] = ss[k] = _mm256_setzero_si256();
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
