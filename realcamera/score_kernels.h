#pragma once

#include <opencv2/core.hpp>

// The lens score gates and terms, and the row kernels behind lens::scoreLenses.
namespace lens {
namespace detail {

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

// 2^16 / 3 rounded up: the high half of x * kThirdQ16 is floor(x / 3) for
// 0 <= x <= 254, more than the red lightness penalty needs.
constexpr int kThirdQ16 = 21846;

// Each scores `width` pixels of one HLS row into one cyan and one red row,
// with exactly the bytes of cyanScore and redScore.
void scoreRowBaseline(const uchar* hls, uchar* cyan, uchar* red, int width);
void scoreRowAvx2(const uchar* hls, uchar* cyan, uchar* red, int width);

// Whether this processor and build can run scoreRowAvx2.
bool avx2Available();

}  // namespace detail
}  // namespace lens
