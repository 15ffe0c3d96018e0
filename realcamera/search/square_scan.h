#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "realcamera/search/lens_search.h"
#include "realcamera/simd/cpu_features.h"

// The fast lens search over a filled integral image; lens_search.cpp wraps it.
namespace lens {

constexpr int kSmallestCoarseSide = 30;  // a lens smaller than this is too far away to track
constexpr int kCoarseSideStep = 10;      // coarse sides 30, 40, ... up to a third of the width
constexpr int kRefineSideReach = 6;      // refined sides run from the coarse side -6 to +6
constexpr int kRefineGrid = 2;           // the refinement tries every second row and column

// An integral image of a width x height score image: (height + 1) rows of
// (width + 1) entries, rows `stride` entries apart, or, where rows is set,
// row r at rows[r].
struct IntegralView {
    const int* data;
    size_t stride;
    int width;
    int height;
    const int* const* rows = nullptr;
    const int* row(int r) const { return rows ? rows[r] : data + static_cast<size_t>(r) * stride; }
};

// Views of a full integral image and of a complete shared-row one.
inline IntegralView viewOf(const cv::Mat& integral, int width, int height) {
    return {integral.ptr<int>(0), integral.step1(), width, height};
}
inline IntegralView viewOf(const SharedRowIntegral& integral) {
    return {nullptr, 0, integral.width(), integral.height(), integral.rows()};
}

// Whether every square the search scores sums to less than 2^31 for a score
// image of this size: the largest is a third of the width plus the
// refinement's reach, and no taller than the image. Where not, the plain
// 64-bit search must be used.
inline bool squareSumsFit32(int width, int height) {
    const int64_t side = std::min(width / 3 + kRefineSideReach, height);
    return side * side * 255 < (int64_t{1} << 31);
}

// Top-left corners the refinement tries: x0 <= x < x1 and y0 <= y < y1.
struct RefineWindow {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The refinement window around a coarse best square.
RefineWindow refineWindow(const Square& coarse, int firstColumn, int width, int height);

// The refinement of the search around a coarse square whose score is
// floor(sum * 1000 / side): square and score become the first square of the
// window with a higher score, if there is one.
void refineSquare(const IntegralView& view, int firstColumn, Square& square, int64_t& score,
                  Kernels kernels = Kernels::Fastest);

// Coarse pass and refinement with the rules of findBestSquare; writes best and
// returns true only when a square scores above 0. firstColumn must be >= 0.
// Square sums must stay below 2^31, which holds for sides below 2900.
bool searchSquares(const IntegralView& view, int firstColumn, Square& best,
                   Kernels kernels = Kernels::Fastest);

}  // namespace lens
