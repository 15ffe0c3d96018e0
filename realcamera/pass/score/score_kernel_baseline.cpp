// The lens scores' row kernel for every processor: OpenCV's 128-bit
// universal intrinsics, byte for byte the plain per-pixel rules.
#include <opencv2/core/hal/intrin.hpp>

#include "realcamera/pass/score/lens_score.h"
#include "realcamera/pass/score/score_kernels.h"

// The row kernel for every processor: OpenCV's 128-bit universal intrinsics.
namespace lens {
namespace detail {
namespace {

#if CV_SIMD128
using cv::v_int16x8;

inline v_int16x8 all(int value) { return cv::v_setall_s16(static_cast<short>(value)); }

// cyanScore for 8 pixels; lanes that fail the gate give 0.
inline v_int16x8 cyanScores(const v_int16x8& h, const v_int16x8& l, const v_int16x8& s) {
    const v_int16x8 gate = (l > all(kCyanMinL - 1)) & (l < all(kCyanMaxL + 1)) &
                           (s > all(kCyanMinS - 1)) & (h > all(kCyanMinH - 1)) &
                           (h < all(kCyanMaxH + 1));
    const v_int16x8 hue = cv::v_reinterpret_as_s16(cv::v_abs((h << 2) - all(360)));
    const v_int16x8 zero = all(0);
    const v_int16x8 light =
        cv::v_min(l - all(kCyanDarkL), zero) + cv::v_min(all(kCyanBrightL) - l, zero);
    const v_int16x8 score = all(255) - ((all(255) - s) >> 1) - hue + light;
    return score & gate;
}

// redScore before clamping for 8 pixels; lanes that fail the gate give 0.
inline v_int16x8 redScores(const v_int16x8& h, const v_int16x8& l, const v_int16x8& s) {
    const v_int16x8 gate = (l > all(kRedMinL - 1)) & (l < all(kRedMaxL + 1)) &
                           (s > all(kRedMinS - 1)) &
                           ((h < all(kRedMaxLowH + 1)) | (h > all(kRedMinHighH - 1)));
    const v_int16x8 distance = cv::v_select(h < all(91), h, all(180) - h);
    const v_int16x8 third = all(kThirdQ16);
    const v_int16x8 dark = cv::v_mul_hi(all(128) - l, third);
    const v_int16x8 bright = cv::v_mul_hi((l << 1) - all(256), third);
    const v_int16x8 penalty = cv::v_select(l < all(kRedDarkL + 1), dark,
                                           cv::v_select(l > all(kRedBrightL - 1), bright, all(0)));
    const v_int16x8 score = s - ((distance << 2) + (distance << 1)) - penalty;
    return score & gate;
}

inline void expand(const cv::v_uint8x16& bytes, v_int16x8& low, v_int16x8& high) {
    cv::v_uint16x8 lo, hi;
    cv::v_expand(bytes, lo, hi);
    low = cv::v_reinterpret_as_s16(lo);
    high = cv::v_reinterpret_as_s16(hi);
}

// Scores 16 pixels in 16-bit lanes; packing with unsigned saturation is the
// clamp to 0..255. Exact for every byte value.
inline void score16Wide(const cv::v_uint8x16& h8, const cv::v_uint8x16& l8,
                        const cv::v_uint8x16& s8, uchar* outCyan, uchar* outRed) {
    v_int16x8 h0, h1, l0, l1, s0, s1;
    expand(h8, h0, h1);
    expand(l8, l0, l1);
    expand(s8, s0, s1);
    cv::v_store(outCyan, cv::v_pack_u(cyanScores(h0, l0, s0), cyanScores(h1, l1, s1)));
    cv::v_store(outRed, cv::v_pack_u(redScores(h0, l0, s0), redScores(h1, l1, s1)));
}

using cv::v_uint8x16;

inline v_uint8x16 bytes(int value) { return cv::v_setall_u8(static_cast<uchar>(value)); }

// All-ones where lo <= x <= hi, from saturating differences that are 0 inside.
inline v_uint8x16 within(const v_uint8x16& x, int lo, int hi) {
    return ((bytes(lo) - x) | (x - bytes(hi))) == bytes(0);
}

// floor(x / 3) for bytes up to 254, through 16-bit high products.
inline v_uint8x16 third(const v_uint8x16& x) {
    cv::v_uint16x8 lo, hi;
    cv::v_expand(x, lo, hi);
    const cv::v_uint16x8 k = cv::v_setall_u16(static_cast<ushort>(kThirdQ16));
    return cv::v_pack(cv::v_mul_hi(lo, k), cv::v_mul_hi(hi, k));
}

// The same scores in 8-bit lanes for hues up to 180, the only ones the colour
// conversion produces. Every score is 255 (or S) minus non-negative terms, so
// saturating subtraction of them in turn is the clamp at 0; failed gates mask
// the lane to 0.
inline void score16Narrow(const v_uint8x16& h, const v_uint8x16& l, const v_uint8x16& s,
                          uchar* outCyan, uchar* outRed) {
    const v_uint8x16 zero = bytes(0);
    // Cyan: 4 per half-degree from 90, 1 per step of lightness outside 50..205.
    const v_uint8x16 below = bytes(90) - h, above = h - bytes(90);
    const v_uint8x16 cyanGate =
        (((below - bytes(90 - kCyanMinH)) | (above - bytes(kCyanMaxH - 90))) == zero) &
        within(l, kCyanMinL, kCyanMaxL) & ((bytes(kCyanMinS) - s) == zero);
    const v_uint8x16 hueOff = below | above;
    const v_uint8x16 hueTwice = hueOff + hueOff;
    const v_uint8x16 hueLoss = hueTwice + hueTwice;
    const v_uint8x16 lightLoss = (bytes(kCyanDarkL) - l) | (l - bytes(kCyanBrightL));
    const v_uint8x16 halfMissing =
        cv::v_reinterpret_as_u8(cv::v_reinterpret_as_u16(~s) >> 1) & bytes(0x7f);
    const v_uint8x16 cyan = ((bytes(255) - halfMissing) - hueLoss - lightLoss) & cyanGate;
    cv::v_store(outCyan, cyan);

    // Red: 6 per half-degree from 0/180, and the lightness penalty outside 111..139.
    const v_uint8x16 redGate =
        within(l, kRedMinL, kRedMaxL) & ((bytes(kRedMinS) - s) == zero) &
        (((h - bytes(kRedMaxLowH)) == zero) | ((bytes(kRedMinHighH) - h) == zero));
    const v_uint8x16 distance = cv::v_min(h, bytes(180) - h);
    const v_uint8x16 distanceTwice = distance + distance;
    const v_uint8x16 hueCost = distanceTwice + distanceTwice + distanceTwice;
    const v_uint8x16 dark = (bytes(128) - l) & ((l - bytes(kRedDarkL)) == zero);
    const v_uint8x16 overMid = l - bytes(128);
    const v_uint8x16 bright = (overMid + overMid) & ((bytes(kRedBrightL) - l) == zero);
    const v_uint8x16 red = ((s - hueCost) - third(dark | bright)) & redGate;
    cv::v_store(outRed, red);
}

inline void score16(const v_uint8x16& h, const v_uint8x16& l, const v_uint8x16& s, uchar* outCyan,
                    uchar* outRed) {
    if (cv::v_check_any(h > bytes(180))) {
        score16Wide(h, l, s, outCyan, outRed);
    } else {
        score16Narrow(h, l, s, outCyan, outRed);
    }
}
#endif

}  // namespace

void scoreRowBaseline(const uchar* in, uchar* outCyan, uchar* outRed, int width) {
    int x = 0;
#if CV_SIMD128
    constexpr int kLanes = 16;
    for (; x + kLanes <= width; x += kLanes) {
        cv::v_uint8x16 h, l, s;
        cv::v_load_deinterleave(in + 3 * x, h, l, s);
        score16(h, l, s, outCyan + x, outRed + x);
    }
#endif
    for (; x < width; ++x) {
        const int h = in[3 * x], l = in[3 * x + 1], s = in[3 * x + 2];
        outCyan[x] = static_cast<uchar>(cyanScore(h, l, s));
        outRed[x] = static_cast<uchar>(redScore(h, l, s));
    }
}

void scorePlanesBaseline(const uchar* h, const uchar* l, const uchar* s, uchar* outCyan,
                         uchar* outRed, int width) {
    int x = 0;
#if CV_SIMD128
    constexpr int kLanes = 16;
    for (; x + kLanes <= width; x += kLanes) {
        const v_uint8x16 sv = cv::v_load(s + x);
        if (!cv::v_check_any(sv > bytes(kGateMinS - 1))) {  // too grey for either gate
            cv::v_store(outCyan + x, bytes(0));
            cv::v_store(outRed + x, bytes(0));
            continue;
        }
        score16(cv::v_load(h + x), cv::v_load(l + x), sv, outCyan + x, outRed + x);
    }
#endif
    scorePlanesPlain(h + x, l + x, s + x, outCyan + x, outRed + x, width - x);
}

}  // namespace detail
}  // namespace lens
