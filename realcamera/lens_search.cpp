// The lens search: the best-scoring square over a score image's integral,
// with 32-bit sums where they cannot overflow, and a plain 64-bit reference.
#include "realcamera/lens_search.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "realcamera/integral_rows.h"
#include "realcamera/square_scan.h"

namespace lens {

namespace {

// Whether every square the search scores sums to less than 2^31: the largest
// is a third of the width plus the refinement's reach, and no taller than
// the image.
bool sumsFit32(int width, int height) {
    // Held in 64 bits so that the product below cannot overflow before it is compared.
    const int64_t side = std::min(width / 3 + kRefineSideReach, height);
    // A side of 2901 still passes, as 2901 * 2901 * 255 = 2146029255 is below 2^31 = 2147483648;
    // 2902 gives 2147509020 and does not.
    return side * side * 255 < (int64_t{1} << 31);
}

// The search over a checked integral of score, or the plain one where square
// sums could pass 32 bits.
bool searchIntegral(const cv::Mat& score, const IntegralView& view, int firstColumn, Square& best,
                    Kernels kernels) {
    if (!sumsFit32(score.cols, score.rows)) {
        // The reference sums score itself in 64 bits, so the view goes unused on this path.
        return findBestSquareReference(score, firstColumn, best);
    }
    return searchSquares(view, std::max(firstColumn, 0), best, kernels);
}

}  // namespace

bool findBestSquare(const cv::Mat& score, int firstColumn, cv::Mat& integral, Square& best,
                    Kernels kernels) {
    // Checked before the integral is built, since that reads score as single bytes. On failure
    // neither integral nor best is touched.
    if (score.empty() || score.type() != CV_8UC1) return false;
    buildIntegral(score, integral, kernels);
    return findBestSquareWith(score, integral, firstColumn, best, kernels);
}

bool findBestSquareWith(const cv::Mat& score, const cv::Mat& integral, int firstColumn,
                        Square& best, Kernels kernels) {
    if (score.empty() || score.type() != CV_8UC1 || integral.type() != CV_32SC1 ||
        integral.rows != score.rows + 1 || integral.cols != score.cols + 1) {
        return false;
    }
    // step1() counts in entries rather than bytes, and may exceed the row length when the matrix
    // has padding.
    const IntegralView view{integral.ptr<int>(0), integral.step1(), score.cols, score.rows};
    return searchIntegral(score, view, firstColumn, best, kernels);
}

bool findBestSquareWith(const cv::Mat& score, const SharedRowIntegral& integral, int firstColumn,
                        Square& best, Kernels kernels) {
    if (score.empty() || score.type() != CV_8UC1 || !integral.complete() ||
        integral.width() != score.cols || integral.height() != score.rows) {
        return false;
    }
    // No base pointer or stride here: the rows are reached through what integral.rows() gives.
    const IntegralView view{nullptr, 0, score.cols, score.rows, integral.rows()};
    return searchIntegral(score, view, firstColumn, best, kernels);
}

namespace {

// Plain sums: the integral built by hand in 64 bits, so it checks cv::integral too.
struct PlainIntegral {
    int width = 0;
    std::vector<int64_t> entries;
    // The row is widened before multiplying so that a large image cannot overflow the index.
    int64_t at(int r, int c) const { return entries[static_cast<size_t>(r) * (width + 1) + c]; }
};

PlainIntegral plainIntegral(const cv::Mat& score) {
    PlainIntegral sums;
    sums.width = score.cols;
    // Row 0 and column 0 stay zero, so squares touching the top or left edge need no special case.
    sums.entries.assign(static_cast<size_t>(score.rows + 1) * (score.cols + 1), 0);
    for (int r = 1; r <= score.rows; ++r) {
        const uchar* row = score.ptr<uchar>(r - 1);
        int64_t rowSum = 0;
        for (int c = 1; c <= score.cols; ++c) {
            rowSum += row[c - 1];
            sums.entries[static_cast<size_t>(r) * (score.cols + 1) + c] =
                sums.at(r - 1, c) + rowSum;
        }
    }
    return sums;
}

}  // namespace

// Tries a coarse grid of positions and sides first, then every side near the winner on a finer
// grid. The best square is written only on success.
bool findBestSquareReference(const cv::Mat& score, int firstColumn, Square& best) {
    if (score.empty() || score.type() != CV_8UC1) return false;
    const int width = score.cols, height = score.rows;
    if (width / 3 < kSmallestCoarseSide) return false;
    firstColumn = std::max(firstColumn, 0);
    const PlainIntegral sums = plainIntegral(score);
    // Starting at 0 with a strict comparison means that an all-zero image finds nothing, and that
    // the earlier of two equal squares stays.
    int64_t bestScore = 0;
    Square found;
    auto consider = [&](int x, int y, int s) {
        const int64_t sum =
            sums.at(y, x) + sums.at(y + s, x + s) - sums.at(y, x + s) - sums.at(y + s, x);
        // Dividing by the side, not the area, favours larger squares: filled with 255, side 30
        // gives 7650000 and side 60 gives 15300000. The factor 1000 keeps fractions that the
        // integer division would drop.
        const int64_t value = sum * 1000 / s;
        if (value > bestScore) {
            bestScore = value;
            found = {x, y, s};
        }
    };
    for (int s = kSmallestCoarseSide; s <= width / 3; s += kCoarseSideStep) {
        const int step = s / 3;
        for (int y = 0; y + s < height; y += step) {
            for (int x = firstColumn; x + s < width; x += step) consider(x, y, s);
        }
    }
    if (bestScore == 0) return false;
    // A copy, because consider() overwrites found during the refinement while the loop limits must
    // stay put.
    const Square coarse = found;
    // The window reaches half a side before the coarse corner and one and a half past it: x = 100
    // with side 30 searches 85 up to, but not including, 145, unless the image or firstColumn cuts
    // it short.
    const int x0 = std::max(coarse.x - coarse.side / 2, firstColumn);
    const int y0 = std::max(coarse.y - coarse.side / 2, 0);
    // Leaves room for the largest refined side, so x + s stays below width for every s tried.
    const int x1 = std::min(coarse.x + 3 * coarse.side / 2, width - kRefineSideReach - coarse.side);
    const int y1 =
        std::min(coarse.y + 3 * coarse.side / 2, height - kRefineSideReach - coarse.side);
    // bestScore carries over, so a refined square must beat the coarse one; if the window is
    // empty, the coarse square stands.
    for (int s = coarse.side - kRefineSideReach; s <= coarse.side + kRefineSideReach; ++s) {
        for (int y = y0; y < y1; y += kRefineGrid) {
            for (int x = x0; x < x1; x += kRefineGrid) consider(x, y, s);
        }
    }
    best = found;
    return true;
}

}  // namespace lens
