// The lens scores' row kernel for processors with AVX2: 32 pixels a step.
#include "realcamera/pass/score/lens_score.h"
#include "realcamera/pass/score/score_avx2_inline.h"
#include "realcamera/pass/score/score_kernels.h"
#include "realcamera/simd/avx2_deinterleave.h"
#include "realcamera/simd/cpu_features.h"

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace lens {
namespace detail {

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
namespace {

using namespace avx2;

// Pixels one at a time; used for blocks the byte arithmetic does not cover,
// instead of the SSE kernel, so the row never switches between SSE and AVX code.
void scorePlain(const uchar* in, uchar* outCyan, uchar* outRed, int count) {
    for (int x = 0; x < count; ++x) {
        const int h = in[3 * x], l = in[3 * x + 1], s = in[3 * x + 2];
        outCyan[x] = static_cast<uchar>(cyanScore(h, l, s));
        outRed[x] = static_cast<uchar>(redScore(h, l, s));
    }
}

__attribute__((target("avx2"))) void scoreRow(const uchar* in, uchar* outCyan, uchar* outRed,
                                              int width) {
    constexpr int kLanes = 32;
    int x = 0;
    for (; x + kLanes <= width; x += kLanes) {
        __m256i h, l, s;
        deinterleave(in + 3 * x, h, l, s);
        // Hues above 180 never come from the colour conversion.
        const __m256i overHue = subs(h, bytes(180));
        if (_mm256_testz_si256(overHue, overHue)) {
            score32(h, l, s, outCyan + x, outRed + x);
        } else {
            scorePlain(in + 3 * x, outCyan + x, outRed + x, kLanes);
        }
    }
    scorePlain(in + 3 * x, outCyan + x, outRed + x, width - x);
}

__attribute__((target("avx2"))) void scorePlanes(const uchar* h, const uchar* l, const uchar* s,
                                                 uchar* outCyan, uchar* outRed, int width) {
    constexpr int kLanes = 32;
    int x = 0;
    for (; x + kLanes <= width; x += kLanes) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        // Most of a room, and all of a blanked background, is too grey for
        // either gate.
        const __m256i coloured = subs(sv, bytes(kGateMinS - 1));
        if (_mm256_testz_si256(coloured, coloured)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(outCyan + x), _mm256_setzero_si256());
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(outRed + x), _mm256_setzero_si256());
            continue;
        }
        const __m256i hv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + x));
        const __m256i overHue = subs(hv, bytes(180));
        if (_mm256_testz_si256(overHue, overHue)) {
            score32(hv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l + x)), sv,
                    outCyan + x, outRed + x);
        } else {
            scorePlanesPlain(h + x, l + x, s + x, outCyan + x, outRed + x, kLanes);
        }
    }
    scorePlanesPlain(h + x, l + x, s + x, outCyan + x, outRed + x, width - x);
}

}  // namespace

void scoreRowAvx2(const uchar* hls, uchar* cyan, uchar* red, int width) {
    scoreRow(hls, cyan, red, width);
}

void scorePlanesAvx2(const uchar* h, const uchar* l, const uchar* s, uchar* cyan, uchar* red,
                     int width) {
    scorePlanes(h, l, s, cyan, red, width);
}

#else

void scoreRowAvx2(const uchar* hls, uchar* cyan, uchar* red, int width) {
    scoreRowBaseline(hls, cyan, red, width);
}

void scorePlanesAvx2(const uchar* h, const uchar* l, const uchar* s, uchar* cyan, uchar* red,
                     int width) {
    scorePlanesBaseline(h, l, s, cyan, red, width);
}

#endif

}  // namespace detail
}  // namespace lens
