#pragma once

#include <opencv2/core.hpp>

#include "realcamera/simd/cpu_features.h"

// Background removal: pixels that still look like a snapshot of the empty
// scene are blanked before the lenses are scored.
namespace background {

// Whether the current HLS pixel (h, l, s) counts as background in front of the
// snapshot pixel (bh, bl, bs). All values are 0..255 (hue 0..180).
bool isBackground(int bh, int bl, int bs, int h, int l, int s);

// Sets every background pixel to 0 in all channels of frame (BGR) and hls.
// All three images are CV_8UC3 of the same size.
void blankBackground(const cv::Mat& backgroundHls, cv::Mat& frame, cv::Mat& hls);

// The snapshot as, for each of its pixels, the range of H, of L and of S
// that isBackground accepts in front of it: each of its rules is such a box.
// Worked out once, when the snapshot is taken, so the rows test only ranges.
struct Bounds {
    cv::Mat low[3], high[3];  // CV_8UC1 planes for H, L and S
};
Bounds toBounds(const cv::Mat& snapshotHls);

// blankBackground on row y given in planes: where the current pixel (h, l, s)
// lies within the bounds, its H, L and S and its three BGR bytes become 0.
void blankRow(const Bounds& bounds, int y, uchar* h, uchar* l, uchar* s, uchar* bgr, int width,
              lens::Kernels kernels = lens::Kernels::Fastest);
// The same on the pixels from..width - 1 only; the pointers are the row's.
void blankSpan(const Bounds& bounds, int y, int from, uchar* h, uchar* l, uchar* s, uchar* bgr,
               int width);

namespace detail {
// blankRow on whole blocks of 32 pixels; returns how many pixels it did.
// Needs avx2Available().
int blankRowAvx2(const Bounds& bounds, int y, uchar* h, uchar* l, uchar* s, uchar* bgr, int width);
}  // namespace detail

}  // namespace background
