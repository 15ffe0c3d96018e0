#include "realcamera/bounds_avx2_inline.h"
#include "realcamera/hls_avx2_inline.h"
#include "realcamera/score_avx2_inline.h"
#include "realcamera/snapshot_row.h"

namespace lens {
namespace detail {

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
namespace {

#define ANAGLYPH_AVX2_FMA __attribute__((target("avx2,fma"))) inline

using background::detail::avx2::BoundsRow;
using background::detail::avx2::load;
using background::detail::avx2::store;

// The 32 pixels' 96 BGR bytes from source to dest, each pixel's three bytes
// kept where its byte of keep is all-ones and zeroed where it is 0.
ANAGLYPH_AVX2_FMA void copyKept(const uchar* source, uchar* dest, __m256i keep) {
    // Bytes 0..31 hold pixels 0..10, 32..63 pixels 10..21, 64..95 pixels 21..31:
    // each lane's shuffle picks from the 16 mask bytes placed in that lane.
    const __m256i low = _mm256_permute2x128_si256(keep, keep, 0x00);
    const __m256i high = _mm256_permute2x128_si256(keep, keep, 0x11);
    // The byte shuffle cannot cross lanes, so pixels 0..10 are drawn from a mask with the low lane
    // in both halves.
    const __m256i spread0 = _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5,
                                             6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    // Byte 32 is the last byte of pixel 10 (3 * 10 + 2), hence a single 10 at the start; the high
    // lane begins at byte 48, pixel 16, which is index 0 there.
    const __m256i spread1 =
        _mm256_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15, 0, 0, 0, 1,
                         1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m256i spread2 =
        _mm256_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12,
                         12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    const __m256i masks[3] = {_mm256_shuffle_epi8(low, spread0), _mm256_shuffle_epi8(keep, spread1),
                              _mm256_shuffle_epi8(high, spread2)};
    for (int i = 0; i < 3; ++i) {
        store(dest + 32 * i, _mm256_and_si256(load(source + 32 * i), masks[i]));
    }
}

template <bool kFma>
__attribute__((target("avx2,fma"))) int snapshotRow(const uchar* source, uchar* dest,
                                                    const background::Bounds& bounds, int y,
                                                    uchar* cyan, uchar* red, int count,
                                                    bool& anyCyan, bool& anyRed) {
    const BoundsRow row(bounds, y);
    constexpr int kLanes = 32;
    __m256i cyanSeen = _mm256_setzero_si256(), redSeen = _mm256_setzero_si256();
    int x = 0;
    // Only whole blocks run, so no read or write goes past count: with count 70, columns 0..63 are
    // done and 64 is returned.
    for (; x + kLanes <= count; x += kLanes) {
        __m256i b8, g8, r8, h, l, s;
        deinterleave(source + 3 * x, b8, g8, r8);
        hls::detail::avx2::convert32<kFma>(b8, g8, r8, h, l, s);
        const __m256i blank = background::detail::avx2::background32(row, x, h, l, s);
        copyKept(source + 3 * x, dest + 3 * x, _mm256_xor_si256(blank, _mm256_set1_epi8(-1)));
        s = _mm256_andnot_si256(blank, s);
        // Most of a room, and all of a blanked background, is too grey for
        // either gate.
        const __m256i coloured = _mm256_subs_epu8(s, _mm256_set1_epi8(kGateMinS - 1));
        // The saturating subtraction leaves a non-zero byte only where saturation reaches
        // kGateMinS. A block without one skips the scoring, but its zeros must still be written,
        // or the score rows would keep their old contents.
        if (_mm256_testz_si256(coloured, coloured)) {
            store(cyan + x, _mm256_setzero_si256());
            store(red + x, _mm256_setzero_si256());
            continue;
        }
        avx2::score32(_mm256_andnot_si256(blank, h), _mm256_andnot_si256(blank, l), s, cyan + x,
                      red + x);
        cyanSeen = _mm256_or_si256(cyanSeen, load(cyan + x));
        redSeen = _mm256_or_si256(redSeen, load(red + x));
    }
    // Both flags are overwritten and cover only the columns below the returned x.
    anyCyan = !_mm256_testz_si256(cyanSeen, cyanSeen);
    anyRed = !_mm256_testz_si256(redSeen, redSeen);
    return x;
}

#undef ANAGLYPH_AVX2_FMA

}  // namespace

int snapshotRowAvx2(const uchar* source, uchar* dest, const background::Bounds& bounds, int y,
                    uchar* cyan, uchar* red, int count, bool fusedMultiplyAdd, bool& anyCyan,
                    bool& anyRed) {
    return fusedMultiplyAdd
               ? snapshotRow<true>(source, dest, bounds, y, cyan, red, count, anyCyan, anyRed)
               : snapshotRow<false>(source, dest, bounds, y, cyan, red, count, anyCyan, anyRed);
}

#else

// Same result as a row shorter than one block: nothing written, both flags false.
int snapshotRowAvx2(const uchar*, uchar*, const background::Bounds&, int, uchar*, uchar*, int, bool,
                    bool& anyCyan, bool& anyRed) {
    anyCyan = anyRed = false;
    return 0;
}

#endif

}  // namespace detail
}  // namespace lens
