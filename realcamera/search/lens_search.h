#pragma once

#include <opencv2/core.hpp>

#include "realcamera/integral/integral_rows.h"
#include "realcamera/simd/cpu_features.h"

// Locating a lens as the best-scoring square of its score image.
namespace lens {

struct Square {
    int x = 0;     // left column, pixels
    int y = 0;     // top row, pixels
    int side = 0;  // pixels
};

// Searches score (CV_8UC1, W x H) for the square with the highest
// floor(sum * 1000 / side), first on a coarse grid, then refined around the
// coarse best. integral is a reusable CV_32SC1 buffer of (W + 1) x (H + 1)
// (re-created when it has another size). Returns false, leaving best as it
// was, when W < 90 or no square scores above 0.
bool findBestSquare(const cv::Mat& score, int firstColumn, cv::Mat& integral, Square& best,
                    Kernels kernels = Kernels::Fastest);

// The same search over an integral of score that is already built (by
// buildIntegral or FramePass, wrapping 32-bit entries). Frames so large that
// a scored square's sum could reach 2^31 are searched the plain way, in 64
// bits, instead.
bool findBestSquareWith(const cv::Mat& score, const cv::Mat& integral, int firstColumn,
                        Square& best, Kernels kernels = Kernels::Fastest);
// The same over a complete SharedRowIntegral of score.
bool findBestSquareWith(const cv::Mat& score, const SharedRowIntegral& integral, int firstColumn,
                        Square& best, Kernels kernels = Kernels::Fastest);

// The straightforward search with the same rules; findBestSquare must agree.
bool findBestSquareReference(const cv::Mat& score, int firstColumn, Square& best);

}  // namespace lens
