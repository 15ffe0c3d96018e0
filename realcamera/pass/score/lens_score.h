#pragma once

#include <opencv2/core.hpp>

#include "realcamera/simd/cpu_features.h"

// How well one HLS pixel (hue in half-degrees 0..180, lightness and saturation
// 0..255) matches the colour of each lens of the glasses; 0 means no match.
namespace lens {

int cyanScore(int h, int l, int s);
int redScore(int h, int l, int s);

// Scores every pixel of hls (CV_8UC3, H L S) into cyan and red (CV_8UC1, the
// same size, allocated by the caller; only their pixels are written) with the
// row kernel that kernels names.
void scoreLenses(const cv::Mat& hls, cv::Mat& cyan, cv::Mat& red,
                 Kernels kernels = Kernels::Fastest);

// The plain per-pixel loop over cyanScore/redScore; scoreLenses must give the
// same bytes. Kept for tests and the benchmark.
void scoreLensesReference(const cv::Mat& hls, cv::Mat& cyan, cv::Mat& red);

}  // namespace lens
