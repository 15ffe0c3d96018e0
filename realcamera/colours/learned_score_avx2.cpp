// The AVX2 learned score: 16 pixels a half in 16-bit lanes, the same gates
// and terms as RowScorer, packed back to bytes with unsigned saturation.
#include "realcamera/colours/learned_score_avx2.h"

#include "realcamera/simd/cpu_features.h"

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace colours {
namespace detail {

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
namespace {

#define ANAGLYPH_AVX2 __attribute__((target("avx2"))) inline

ANAGLYPH_AVX2 __m256i words(int value) { return _mm256_set1_epi16(static_cast<short>(value)); }

struct Vectors {
    __m256i base, wrap, low, high, minS, minL, maxL, centre, lightLow, lightHigh, weight;
};

ANAGLYPH_AVX2 Vectors vectors(const RowScorer::Terms& t) {
    return {words(t.base),     words(t.wrap),      words(t.low),   words(t.high),
            words(t.minS),     words(t.minL),      words(t.maxL),  words(t.centre),
            words(t.lightLow), words(t.lightHigh), words(t.weight)};
}

// Sixteen pixels, H, L and S in 16-bit lanes.
ANAGLYPH_AVX2 __m256i sixteen(const Vectors& k, __m256i h, __m256i l, __m256i s) {
    const __m256i full = words(255), zero = _mm256_setzero_si256();
    const __m256i d = _mm256_blendv_epi8(_mm256_sub_epi16(h, k.base), _mm256_sub_epi16(h, k.wrap),
                                         _mm256_cmpgt_epi16(h, words(90)));
    __m256i gate =
        _mm256_and_si256(_mm256_cmpgt_epi16(words(181), h), _mm256_cmpgt_epi16(d, k.low));
    gate = _mm256_and_si256(gate, _mm256_cmpgt_epi16(k.high, d));
    gate = _mm256_and_si256(gate, _mm256_cmpgt_epi16(s, k.minS));
    gate = _mm256_and_si256(gate, _mm256_cmpgt_epi16(l, k.minL));
    gate = _mm256_and_si256(gate, _mm256_cmpgt_epi16(k.maxL, l));
    const __m256i off = _mm256_abs_epi16(_mm256_sub_epi16(d, k.centre));
    const __m256i light =
        _mm256_add_epi16(_mm256_max_epi16(_mm256_sub_epi16(k.lightLow, l), zero),
                         _mm256_max_epi16(_mm256_sub_epi16(l, k.lightHigh), zero));
    __m256i score = _mm256_sub_epi16(full, _mm256_srai_epi16(_mm256_sub_epi16(full, s), 1));
    score = _mm256_sub_epi16(score, _mm256_mullo_epi16(off, k.weight));
    score = _mm256_sub_epi16(score, light);
    return _mm256_and_si256(score, gate);
}

#undef ANAGLYPH_AVX2

}  // namespace

__attribute__((target("avx2"))) void learnedPlanesAvx2(const uchar* h, const uchar* l,
                                                       const uchar* s, int count,
                                                       const RowScorer::Terms& terms, uchar* out,
                                                       const RowScorer::Terms* second,
                                                       uchar* secondOut) {
    const Vectors k = vectors(terms);
    const Vectors k2 = second ? vectors(*second) : k;
    const __m256i zero = _mm256_setzero_si256();
    for (int x = 0; x + 32 <= count; x += 32) {
        const __m256i hb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + x));
        const __m256i lb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l + x));
        const __m256i sb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        // Unpacking and packing both stay within the 128-bit lanes: pixel
        // order is back after the pack.
        const __m256i h0 = _mm256_unpacklo_epi8(hb, zero), h1 = _mm256_unpackhi_epi8(hb, zero);
        const __m256i l0 = _mm256_unpacklo_epi8(lb, zero), l1 = _mm256_unpackhi_epi8(lb, zero);
        const __m256i s0 = _mm256_unpacklo_epi8(sb, zero), s1 = _mm256_unpackhi_epi8(sb, zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_packus_epi16(sixteen(k, h0, l0, s0), sixteen(k, h1, l1, s1)));
        if (second) {
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(secondOut + x),
                _mm256_packus_epi16(sixteen(k2, h0, l0, s0), sixteen(k2, h1, l1, s1)));
        }
    }
}

#else

void learnedPlanesAvx2(const uchar*, const uchar*, const uchar*, int, const RowScorer::Terms&,
                       uchar*, const RowScorer::Terms*, uchar*) {}

#endif

}  // namespace detail
}  // namespace colours
