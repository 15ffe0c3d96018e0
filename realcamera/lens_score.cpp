#include "realcamera/lens_score.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <opencv2/core/hal/intrin.hpp>

namespace lens {
namespace {

// Gate of the cyan lens: a bluish-green hue window that leans towards blue,
// not too dark, not too bright, and some colour at all.
constexpr int kCyanMinL = 15, kCyanMaxL = 230;
constexpr int kCyanMinS = 50;
constexpr int kCyanMinH = 75, kCyanMaxH = 115;
// Lightness band with no penalty; outside it each step costs one point.
constexpr int kCyanDarkL = 50, kCyanBrightL = 205;

// Gate of the red lens: hue wraps around 0/180, wider on the magenta side.
constexpr int kRedMinL = 10, kRedMaxL = 200;
constexpr int kRedMinS = 70;
constexpr int kRedMaxLowH = 10, kRedMinHighH = 160;
// Lightness band with no penalty, and the penalty's pivots below and above it.
constexpr int kRedDarkL = 110, kRedBrightL = 140;
constexpr int kRedHueWeight = 6;

}  // namespace

int cyanScore(int h, int l, int s) {
    if (l < kCyanMinL || l > kCyanMaxL || s < kCyanMinS || h < kCyanMinH || h > kCyanMaxH) {
        return 0;
    }
    int light = 0;
    if (l < kCyanDarkL) light = l - kCyanDarkL;
    if (l > kCyanBrightL) light = kCyanBrightL - l;
    const int score = 255 - (255 - s) / 2 - std::abs(4 * h - 360) + light;
    return std::clamp(score, 0, 255);
}

int redScore(int h, int l, int s) {
    if (l < kRedMinL || l > kRedMaxL || s < kRedMinS || (h > kRedMaxLowH && h < kRedMinHighH)) {
        return 0;
    }
    const int distance = h <= 90 ? h : 180 - h;
    int penalty = 0;
    if (l <= kRedDarkL) penalty = (128 - l) / 3;
    if (l >= kRedBrightL) penalty = (2 * l - 256) / 3;
    const int score = s - kRedHueWeight * distance - penalty;
    return std::clamp(score, 0, 255);
}

namespace {

bool shapesFit(const cv::Mat& hls, const cv::Mat& cyan, const cv::Mat& red) {
    return hls.type() == CV_8UC3 && cyan.type() == CV_8UC1 && red.type() == CV_8UC1 &&
           cyan.size() == hls.size() && red.size() == hls.size();
}

}  // namespace

void scoreLensesReference(const cv::Mat& hls, cv::Mat& cyan, cv::Mat& red) {
    if (!shapesFit(hls, cyan, red)) return;
    for (int y = 0; y < hls.rows; ++y) {
        const uchar* in = hls.ptr<uchar>(y);
        uchar* outCyan = cyan.ptr<uchar>(y);
        uchar* outRed = red.ptr<uchar>(y);
        for (int x = 0; x < hls.cols; ++x) {
            const int h = in[3 * x], l = in[3 * x + 1], s = in[3 * x + 2];
            outCyan[x] = static_cast<uchar>(cyanScore(h, l, s));
            outRed[x] = static_cast<uchar>(redScore(h, l, s));
        }
    }
}

namespace {

#if CV_SIMD128
using cv::v_int16x8;

// 2^16 / 3 rounded up: mul_hi by it is floor(x / 3) for 0 <= x <= 144, all the
// red lightness penalty needs.
constexpr short kThirdQ16 = 21846;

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

// Scores 16 pixels; packing with unsigned saturation is the clamp to 0..255.
inline void score16(const uchar* in, uchar* outCyan, uchar* outRed) {
    cv::v_uint8x16 h8, l8, s8;
    cv::v_load_deinterleave(in, h8, l8, s8);
    v_int16x8 h0, h1, l0, l1, s0, s1;
    expand(h8, h0, h1);
    expand(l8, l0, l1);
    expand(s8, s0, s1);
    cv::v_store(outCyan, cv::v_pack_u(cyanScores(h0, l0, s0), cyanScores(h1, l1, s1)));
    cv::v_store(outRed, cv::v_pack_u(redScores(h0, l0, s0), redScores(h1, l1, s1)));
}
#endif

}  // namespace

void scoreLenses(const cv::Mat& hls, cv::Mat& cyan, cv::Mat& red) {
    if (!shapesFit(hls, cyan, red)) return;
    for (int y = 0; y < hls.rows; ++y) {
        const uchar* in = hls.ptr<uchar>(y);
        uchar* outCyan = cyan.ptr<uchar>(y);
        uchar* outRed = red.ptr<uchar>(y);
        int x = 0;
#if CV_SIMD128
        constexpr int kLanes = 16;
        for (; x + kLanes <= hls.cols; x += kLanes) {
            score16(in + 3 * x, outCyan + x, outRed + x);
        }
#endif
        for (; x < hls.cols; ++x) {
            const int h = in[3 * x], l = in[3 * x + 1], s = in[3 * x + 2];
            outCyan[x] = static_cast<uchar>(cyanScore(h, l, s));
            outRed[x] = static_cast<uchar>(redScore(h, l, s));
        }
    }
}

}  // namespace lens
