#pragma once

#include <opencv2/core.hpp>

#include "realcamera/simd/cpu_features.h"

// Splitting 32 interleaved three-byte pixels (BGR or HLS) into three
// vectors, for the AVX2 kernels; callers need avx2Available().
#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#include <immintrin.h>

namespace lens {
namespace detail {

// 16 bytes at p in the low lane, the 16 bytes 48 further on in the high lane.
__attribute__((target("avx2"))) inline __m256i load2(const uchar* p) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Each lane of s0, s1, s2 holds 16 of 48 interleaved bytes in turn; splits
// them into the three channels by blends and shuffles within the lanes.
__attribute__((target("avx2"))) inline void deinterleave3(__m256i s0, __m256i s1, __m256i s2,
                                                          __m256i& h, __m256i& l, __m256i& s) {
    const __m256i m0 = _mm256_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0,
                                        -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0);
    const __m256i m1 = _mm256_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, -1,
                                        0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0);
    const __m256i a = _mm256_blendv_epi8(_mm256_blendv_epi8(s0, s1, m0), s2, m1);
    const __m256i b = _mm256_blendv_epi8(_mm256_blendv_epi8(s1, s2, m0), s0, m1);
    const __m256i c = _mm256_blendv_epi8(_mm256_blendv_epi8(s2, s0, m0), s1, m1);
    const __m256i shH = _mm256_setr_epi8(0, 3, 6, 9, 12, 15, 2, 5, 8, 11, 14, 1, 4, 7, 10, 13, 0, 3,
                                         6, 9, 12, 15, 2, 5, 8, 11, 14, 1, 4, 7, 10, 13);
    const __m256i shL = _mm256_setr_epi8(1, 4, 7, 10, 13, 0, 3, 6, 9, 12, 15, 2, 5, 8, 11, 14, 1, 4,
                                         7, 10, 13, 0, 3, 6, 9, 12, 15, 2, 5, 8, 11, 14);
    const __m256i shS = _mm256_setr_epi8(2, 5, 8, 11, 14, 1, 4, 7, 10, 13, 0, 3, 6, 9, 12, 15, 2, 5,
                                         8, 11, 14, 1, 4, 7, 10, 13, 0, 3, 6, 9, 12, 15);
    h = _mm256_shuffle_epi8(a, shH);
    l = _mm256_shuffle_epi8(b, shL);
    s = _mm256_shuffle_epi8(c, shS);
}

// 32 pixels at p: pixels 0..15 in the low lane and 16..31 in the high lane.
__attribute__((target("avx2"))) inline void deinterleave(const uchar* p, __m256i& a, __m256i& b,
                                                         __m256i& c) {
    deinterleave3(load2(p), load2(p + 16), load2(p + 32), a, b, c);
}

__attribute__((target("avx2"))) inline __m256i loadBoth(const uchar* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// 16 pixels at p, in both lanes; reads only their 48 bytes.
__attribute__((target("avx2"))) inline void deinterleave16(const uchar* p, __m256i& a, __m256i& b,
                                                           __m256i& c) {
    deinterleave3(loadBoth(p), loadBoth(p + 16), loadBoth(p + 32), a, b, c);
}

}  // namespace detail
}  // namespace lens
#endif
