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
// Lightness band 50..205 costs nothing; each step below or above it costs one.
constexpr int kCyanDarkL = 50, kCyanBrightL = 205;

// Gate of the red lens: hue wraps around 0/180, wider on the magenta side.
constexpr int kRedMinL = 10, kRedMaxL = 200;
constexpr int kRedMinS = 70;
constexpr int kRedMaxLowH = 10, kRedMinHighH = 160;
// Lightness up to 110 and from 140 on is penalised (by its distance from 128,
// a third of it below and two thirds above); 111..139 costs nothing.
constexpr int kRedDarkL = 110, kRedBrightL = 140;
constexpr int kRedHueWeight = 6;  // points per half-degree away from red

// Below this saturation both gates fail.
constexpr int kGateMinS = kCyanMinS < kRedMinS ? kCyanMinS : kRedMinS;

// 2^16 / 3 rounded up: the high half of x * kThirdQ16 is floor(x / 3) for
// 0 <= x <= 254, more than the red lightness penalty needs.
constexpr int kThirdQ16 = 21846;

// Each scores `width` pixels of one HLS row into one cyan and one red row,
// with exactly the bytes of cyanScore and redScore. scoreRowAvx2 needs
// avx2Available() (realcamera/cpu_features.h).
void scoreRowBaseline(const uchar* hls, uchar* cyan, uchar* red, int width);
void scoreRowAvx2(const uchar* hls, uchar* cyan, uchar* red, int width);

// The same from three planes, one byte a pixel each.
void scorePlanesBaseline(const uchar* h, const uchar* l, const uchar* s, uchar* cyan, uchar* red,
                         int width);
void scorePlanesAvx2(const uchar* h, const uchar* l, const uchar* s, uchar* cyan, uchar* red,
                     int width);
// One pixel at a time, for the ends of rows and blocks.
void scorePlanesPlain(const uchar* h, const uchar* l, const uchar* s, uchar* cyan, uchar* red,
                      int width);

}  // namespace detail
}  // namespace lens
