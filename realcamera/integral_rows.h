#pragma once

#include <opencv2/core.hpp>

#include "realcamera/cpu_features.h"

// Integral images of score images built a row at a time, so the frame pass
// can extend them while each score row is still in cache.
namespace lens {

// Row r + 1 of an integral image from row r (`above`, width + 1 entries) and
// score row r: out[0] = 0, out[c + 1] = above[c + 1] + score[0] + ... +
// score[c]. In wrapping 32-bit arithmetic: square sums taken from it stay
// exact while they stay below 2^32, even where the entries wrap.
void integralRow(const uchar* score, const int* above, int* out, int width,
                 Kernels kernels = Kernels::Fastest);

// The whole integral of score (CV_8UC1) into integral (CV_32SC1, (W + 1) x
// (H + 1), re-created when it has another size); the same entries as
// cv::integral where no sum passes 2^31.
void buildIntegral(const cv::Mat& score, cv::Mat& integral, Kernels kernels = Kernels::Fastest);

}  // namespace lens
