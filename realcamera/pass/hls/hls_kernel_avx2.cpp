// OpenCV's vector formula on 8 pixels a step with AVX2, and FMA for the
// flavour that rounds the hue's multiply-add once.
#include "realcamera/pass/hls/hls_avx2_inline.h"

namespace hls {
namespace detail {

bool avx2FmaAvailable() {
#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
    return lens::detail::avx2Available() && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
namespace {

using namespace avx2;

template <bool kFma>
__attribute__((target("avx2,fma"))) void masked32(const uchar* bgr, uchar* h, uchar* l, uchar* s,
                                                  uint32_t mask) {
    __m256i b8, g8, r8, hv, lv, sv;
    lens::detail::deinterleave(bgr, b8, g8, r8);
    convert32Masked<kFma>(b8, g8, r8, mask, hv, lv, sv);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), hv);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(l), lv);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s), sv);
}

template <bool kFma>
__attribute__((target("avx2,fma"))) void blocks(const uchar* bgr, uchar* h, uchar* l, uchar* s,
                                                int count) {
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        __m256i b8, g8, r8, hv, lv, sv;
        lens::detail::deinterleave(bgr + 3 * x, b8, g8, r8);
        convert32<kFma>(b8, g8, r8, hv, lv, sv);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(h + x), hv);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(l + x), lv);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + x), sv);
    }
    if (x < count) {  // 16 left: both lanes carry them, the low one is kept
        __m256i b8, g8, r8, hv, lv, sv;
        lens::detail::deinterleave16(bgr + 3 * x, b8, g8, r8);
        convert32<kFma>(b8, g8, r8, hv, lv, sv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(h + x), _mm256_castsi256_si128(hv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(l + x), _mm256_castsi256_si128(lv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s + x), _mm256_castsi256_si128(sv));
    }
}

}  // namespace

void vectorBlocksAvx2(const uchar* bgr, uchar* h, uchar* l, uchar* s, int count,
                      bool fusedMultiplyAdd) {
    if (fusedMultiplyAdd) {
        blocks<true>(bgr, h, l, s, count);
    } else {
        blocks<false>(bgr, h, l, s, count);
    }
}

void vectorBlockMaskedAvx2(const uchar* bgr, uchar* h, uchar* l, uchar* s, uint32_t mask,
                           bool fusedMultiplyAdd) {
    if (fusedMultiplyAdd) {
        masked32<true>(bgr, h, l, s, mask);
    } else {
        masked32<false>(bgr, h, l, s, mask);
    }
}

#else

void vectorBlockMaskedAvx2(const uchar* bgr, uchar* h, uchar* l, uchar* s, uint32_t,
                           bool fusedMultiplyAdd) {
    vectorBlocksBaseline(bgr, h, l, s, 32, fusedMultiplyAdd);
}

void vectorBlocksAvx2(const uchar* bgr, uchar* h, uchar* l, uchar* s, int count,
                      bool fusedMultiplyAdd) {
    vectorBlocksBaseline(bgr, h, l, s, count, fusedMultiplyAdd);
}

#endif

}  // namespace detail
}  // namespace hls
