#pragma once

#include <cstdint>
#include <opencv2/core.hpp>

// A cheap look at BGR pixels, before their conversion, for those that cannot
// pass either lens gate whatever their exact H, L and S.
namespace lens {
namespace detail {

// One lens's gate in OpenCV's units: hues lowHue..highHue as offsets from
// the lens's own hue (red 0/180, so -20 is hue 160; cyan 90), saturation
// from minS, lightness minL..maxL. An empty window (lowHue > highHue) lets
// nothing through.
struct LensGate {
    int lowHue, highHue;
    int minS;
    int minL, maxL;
};

// Both gates in the integer terms the screen compares in, their margins
// over the float conversion's rounding included.
struct ScreenGates {
    int redAboveDegrees, redBelowDegrees;  // hue degrees past red, highest and lowest
    int cyanFromDegrees;                   // past green (120) where green is the most
    int cyanToDegrees;                     // past blue (240) where blue is the most
    int redMinS, cyanMinS;
    int redLowestSum, redHighestSum, cyanLowestSum, cyanHighestSum;  // of max + min
};

// Lightness is (max + min) / 2 and saturation (max - min) over the smaller of
// max + min and 510 - (max + min), in bytes; hue in degrees is 60 times the
// difference of the other two channels over (max - min), from 0 (red most),
// 120 (green most) or 240 (blue most). Each bound is widened by the margin.
constexpr int kScreenMarginL = 1, kScreenMarginS = 1, kScreenMarginDegrees = 2;

// The screen's terms for these gates. Red offsets must lie within -30..30,
// cyan ones within -30..60: the hues where red, and green or blue, are the
// most of the three channels. A byte value v of L is reached from max + min
// = 2v - 1 to 2v + 1, and H byte h from hue degrees 2h - 1 to 2h + 1.
constexpr ScreenGates screenGates(const LensGate& red, const LensGate& cyan) {
    constexpr int m = kScreenMarginDegrees;
    return {2 * red.highHue + 1 + m,
            2 * red.lowHue - 1 - m,
            2 * (90 + cyan.lowHue) - 1 - m - 120,
            2 * (90 + cyan.highHue) + 1 + m - 240,
            red.minS - kScreenMarginS,
            cyan.minS - kScreenMarginS,
            2 * (red.minL - kScreenMarginL) - 1,
            2 * (red.maxL + kScreenMarginL) + 1,
            2 * (cyan.minL - kScreenMarginL) - 1,
            2 * (cyan.maxL + kScreenMarginL) + 1};
}

// The fixed gates of lens::scoreLenses.
const ScreenGates& fixedScreenGates();

// Bit i set where pixel i of the 32 BGR pixels at bgr may pass the cyan or
// the red gate; a clear bit means both of its scores are 0. Worked out from
// max, min and the channel differences in integers, with a margin of one
// byte of L and S and two degrees of hue over the float conversion's
// rounding. Needs avx2Available().
uint32_t mayScoreMaskAvx2(const uchar* bgr);
// The same for other gates.
uint32_t mayScoreMaskAvx2(const uchar* bgr, const ScreenGates& gates);

}  // namespace detail
}  // namespace lens
