// OpenCV's vector formula on 4 pixels a step, with its 128-bit universal
// intrinsics: the same float operations in the same order.
#include <cfloat>
#include <opencv2/core/hal/intrin.hpp>

#include "realcamera/pass/hls/hls_convert.h"

namespace hls {
namespace detail {
namespace {

#if CV_SIMD128
using cv::v_float32x4;
using cv::v_int32x4;

// Turns packed BGR bytes into separate H, L and S planes. vectorBlocksBaseline hands whole blocks
// to block16, which splits the channels, widens the bytes to 32-bit lanes, scales them with unit,
// runs pixels4 on four pixels at a time and packs the results back to bytes. Pixels left over go
// singly through vectorPixel with the same fused or unfused choice, so a row follows one rounding
// rule throughout.
inline v_float32x4 all(float value) { return cv::v_setall_f32(value); }

// a * b + c rounded once, through double (see fusedMulAdd in hls_convert.cpp).
inline v_float32x4 fusedMulAdd(const v_float32x4& a, const v_float32x4& b, const v_float32x4& c) {
    // A float has 24 significant bits, so a product of two needs at most 48 and is exact in a
    // double's 53.
    const cv::v_float64x2 low = cv::v_cvt_f64(a) * cv::v_cvt_f64(b) + cv::v_cvt_f64(c);
    const cv::v_float64x2 high =
        cv::v_cvt_f64_high(a) * cv::v_cvt_f64_high(b) + cv::v_cvt_f64_high(c);
    return cv::v_cvt_f32(low, high);
}

template <bool kFma>
inline void pixels4(const v_float32x4& b, const v_float32x4& g, const v_float32x4& r, v_int32x4& h,
                    v_int32x4& l, v_int32x4& s) {
    const v_float32x4 most = cv::v_max(cv::v_max(r, g), b);
    const v_float32x4 least = cv::v_min(cv::v_min(r, g), b);
    const v_float32x4 diff = most - least, sum = most + least, half = all(0.5f);
    const v_float32x4 light = sum * half;
    // Black and white pixels divide 0 by 0 here; the coloured mask below clears the resulting NaN
    // before rounding.
    const v_float32x4 sat = diff / cv::v_select(light < half, sum, all(2.f) - sum);
    // On a tie red wins over green, and green over blue, through the nesting of the selects.
    const v_float32x4 redMost = most == r, greenMost = most == g;
    const v_float32x4 offset = cv::v_select(redMost, g - b, cv::v_select(greenMost, b - r, r - g));
    // The comparison mask keeps 360 only where g < b, which stops red hues going negative: r=1,
    // g=0, b=0.5 gives -0.5 * 60 + 360 = 330, stored as 165.
    const v_float32x4 base = cv::v_select(redMost, (g < b) & all(360.f),
                                          cv::v_select(greenMost, all(120.f), all(240.f)));
    const v_float32x4 scale = all(60.f) / diff;
    const v_float32x4 hue =
        (kFma ? fusedMulAdd(offset, scale, base) : offset * scale + base) * half;
    const v_float32x4 coloured = diff > all(FLT_EPSILON);
    h = cv::v_round(hue & coloured);
    l = cv::v_round(light * all(255.f));
    s = cv::v_round((sat & coloured) * all(255.f));
}

inline v_float32x4 unit(const cv::v_uint32x4& channel) {
    // Channel values are at most 255, so reading them as signed changes nothing.
    return cv::v_cvt_f32(cv::v_reinterpret_as_s32(channel)) * all(1.f / 255.f);
}

template <bool kFma>
inline void block16(const uchar* bgr, uchar* h, uchar* l, uchar* s) {
    cv::v_uint8x16 b8, g8, r8;
    cv::v_load_deinterleave(bgr, b8, g8, r8);
    cv::v_uint16x8 b16[2], g16[2], r16[2];
    cv::v_expand(b8, b16[0], b16[1]);
    cv::v_expand(g8, g16[0], g16[1]);
    cv::v_expand(r8, r16[0], r16[1]);
    v_int32x4 hs[4], ls[4], ss[4];
    for (int half = 0; half < 2; ++half) {
        cv::v_uint32x4 b32[2], g32[2], r32[2];
        cv::v_expand(b16[half], b32[0], b32[1]);
        cv::v_expand(g16[half], g32[0], g32[1]);
        cv::v_expand(r16[half], r32[0], r32[1]);
        for (int q = 0; q < 2; ++q) {
            // Lane groups must stay in pixel order for the packing: half 1, q 0 is group 2, pixels
            // 8 to 11.
            const int i = 2 * half + q;
            pixels4<kFma>(unit(b32[q]), unit(g32[q]), unit(r32[q]), hs[i], ls[i], ss[i]);
        }
    }
    // Packing saturates, as OpenCV's saturate_cast does.
    cv::v_store(h, cv::v_pack_u(cv::v_pack(hs[0], hs[1]), cv::v_pack(hs[2], hs[3])));
    cv::v_store(l, cv::v_pack_u(cv::v_pack(ls[0], ls[1]), cv::v_pack(ls[2], ls[3])));
    cv::v_store(s, cv::v_pack_u(cv::v_pack(ss[0], ss[1]), cv::v_pack(ss[2], ss[3])));
}
#endif

}  // namespace

void vectorBlocksBaseline(const uchar* bgr, uchar* h, uchar* l, uchar* s, int count,
                          bool fusedMultiplyAdd) {
    int x = 0;
#if CV_SIMD128
    for (; x + kBlockPixels <= count; x += kBlockPixels) {
        if (fusedMultiplyAdd) {
            block16<true>(bgr + 3 * x, h + x, l + x, s + x);
        } else {
            block16<false>(bgr + 3 * x, h + x, l + x, s + x);
        }
    }
#endif
    // Without 128-bit SIMD this loop converts the whole row.
    for (; x < count; ++x) {
        uchar out[3];
        vectorPixel(fusedMultiplyAdd, bgr[3 * x], bgr[3 * x + 1], bgr[3 * x + 2], out);
        h[x] = out[0];
        l[x] = out[1];
        s[x] = out[2];
    }
}

}  // namespace detail
}  // namespace hls
