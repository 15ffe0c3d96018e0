// The AVX2 kernel of the frame pass's row where a background snapshot is set:
// conversion, background test and scores in one sweep over 32 pixels.
#include "realcamera/pass/background/bounds_avx2_inline.h"
#include "realcamera/pass/hls/hls_avx2_inline.h"
#include "realcamera/pass/score/score_avx2_inline.h"
#include "realcamera/pass/snapshot_row.h"

namespace lens {
namespace detail {

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
namespace {

using background::detail::avx2::BoundsRow;
using background::detail::avx2::copyKept;
using background::detail::avx2::load;
using background::detail::avx2::store;

// Converts, background-tests and scores a row in blocks of 32 pixels, keeping H, L and S in
// registers between the stages. Blanked pixels are zeroed before scoring, so they cannot pass a
// gate. The exported function picks the fused or unfused instance once per call, which keeps that
// choice out of the loop. Where the AVX2 kernels are not built, it reports no pixels done.
template <bool kFma>
__attribute__((target("avx2,fma"))) int snapshotRow(const uchar* source, uchar* dest,
                                                    const background::Bounds& bounds, int y,
                                                    uchar* cyan, uchar* red, int count,
                                                    bool& anyCyan, bool& anyRed) {
    const BoundsRow row(bounds, y);
    constexpr int kLanes = 32;
    __m256i cyanSeen = _mm256_setzero_si256(), redSeen = _mm256_setzero_si256();
    int x = 0;
    for (; x + kLanes <= count; x += kLanes) {
        __m256i b8, g8, r8, h, l, s;
        deinterleave(source + 3 * x, b8, g8, r8);
        hls::detail::avx2::convert32<kFma>(b8, g8, r8, h, l, s);
        const __m256i blank = background::detail::avx2::background32(row, x, h, l, s);
        // blank marks matches with the snapshot, whereas copyKept takes the pixels to keep, hence
        // the inversion.
        copyKept(source + 3 * x, dest + 3 * x, _mm256_xor_si256(blank, _mm256_set1_epi8(-1)));
        s = _mm256_andnot_si256(blank, s);
        // Most of a room, and all of a blanked background, is too grey for
        // either gate.
        const __m256i coloured = _mm256_subs_epu8(s, _mm256_set1_epi8(kGateMinS - 1));
        // Subtracting kGateMinS - 1 = 49 with saturation leaves a non-zero byte only where s is at
        // least 50. The zeros must still be stored, because the buffers may hold older scores; the
        // seen masks need no update.
        if (_mm256_testz_si256(coloured, coloured)) {
            store(cyan + x, _mm256_setzero_si256());
            store(red + x, _mm256_setzero_si256());
            continue;
        }
        // score32 requires hues of at most 180, and nothing checks that here, so convert32 has to
        // keep to it.
        avx2::score32(_mm256_andnot_si256(blank, h), _mm256_andnot_si256(blank, l), s, cyan + x,
                      red + x);
        // Reading back the stored scores picks up the gating done inside score32.
        cyanSeen = _mm256_or_si256(cyanSeen, load(cyan + x));
        redSeen = _mm256_or_si256(redSeen, load(red + x));
    }
    anyCyan = !_mm256_testz_si256(cyanSeen, cyanSeen);
    anyRed = !_mm256_testz_si256(redSeen, redSeen);
    // This is a multiple of 32, so a count of 70 returns 64 and the caller must handle the rest.
    return x;
}

}  // namespace

int snapshotRowAvx2(const uchar* source, uchar* dest, const background::Bounds& bounds, int y,
                    uchar* cyan, uchar* red, int count, bool fusedMultiplyAdd, bool& anyCyan,
                    bool& anyRed) {
    return fusedMultiplyAdd
               ? snapshotRow<true>(source, dest, bounds, y, cyan, red, count, anyCyan, anyRed)
               : snapshotRow<false>(source, dest, bounds, y, cyan, red, count, anyCyan, anyRed);
}

#else

int snapshotRowAvx2(const uchar*, uchar*, const background::Bounds&, int, uchar*, uchar*, int, bool,
                    bool& anyCyan, bool& anyRed) {
    // Both flags are still set, so the caller never reads them uninitialised.
    anyCyan = anyRed = false;
    return 0;
}

#endif

}  // namespace detail
}  // namespace lens
