#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

#include "realcamera/search/lens_search.h"

// The plain building blocks of the reference searches: an integral image in
// 64 bits built by hand (so it checks cv::integral too), square scores from
// it, and the refinement around a coarse square in straightforward loops.
namespace lens {

struct PlainIntegral {
    int width = 0;
    int height = 0;
    std::vector<int64_t> entries;
    int64_t at(int r, int c) const { return entries[static_cast<size_t>(r) * (width + 1) + c]; }
    int64_t sum(int x, int y, int s) const {
        return at(y, x) + at(y + s, x + s) - at(y, x + s) - at(y + s, x);
    }
    // floor(sum * 1000 / side), the measure every search ranks squares by.
    int64_t score(int x, int y, int s) const { return sum(x, y, s) * 1000 / s; }
};

PlainIntegral plainIntegral(const cv::Mat& score);

// Square and score become the first square of the refinement window that
// scores higher, if one does.
void plainRefine(const PlainIntegral& sums, int firstColumn, Square& square, int64_t& score);

}  // namespace lens
