// The lens search: the best-scoring square over a score image's integral,
// with 32-bit sums where they cannot overflow, and a plain 64-bit reference.
#include "realcamera/search/lens_search.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "realcamera/integral/integral_rows.h"
#include "realcamera/search/plain_search.h"
#include "realcamera/search/square_scan.h"

namespace lens {

namespace {

// The search over a checked integral of score, or the plain one where square
// sums could pass 32 bits.
bool searchIntegral(const cv::Mat& score, const IntegralView& view, int firstColumn, Square& best,
                    Kernels kernels) {
    // The plain search builds its own 64-bit sums from score, so the view goes unused on this
    // path.
    if (!squareSumsFit32(score.cols, score.rows)) {
        return findBestSquareReference(score, firstColumn, best);
    }
    // Columns index straight into the integral rows, so a negative first column is raised to 0 to
    // keep reads inside them.
    return searchSquares(view, std::max(firstColumn, 0), best, kernels);
}

}  // namespace

bool findBestSquare(const cv::Mat& score, int firstColumn, cv::Mat& integral, Square& best,
                    Kernels kernels) {
    if (score.empty() || score.type() != CV_8UC1) return false;
    buildIntegral(score, integral, kernels);
    return findBestSquareWith(score, integral, firstColumn, best, kernels);
}

bool findBestSquareWith(const cv::Mat& score, const cv::Mat& integral, int firstColumn,
                        Square& best, Kernels kernels) {
    // An integral has one more row and column than its score: a 640 x 480 score needs 641 x 481
    // entries. With any other size the corner lookups would hit wrong entries, so the search is
    // refused and best stays untouched.
    if (score.empty() || score.type() != CV_8UC1 || integral.type() != CV_32SC1 ||
        integral.rows != score.rows + 1 || integral.cols != score.cols + 1) {
        return false;
    }
    return searchIntegral(score, viewOf(integral, score.cols, score.rows), firstColumn, best,
                          kernels);
}

bool findBestSquareWith(const cv::Mat& score, const SharedRowIntegral& integral, int firstColumn,
                        Square& best, Kernels kernels) {
    if (score.empty() || score.type() != CV_8UC1 || !integral.complete() ||
        integral.width() != score.cols || integral.height() != score.rows) {
        return false;
    }
    return searchIntegral(score, viewOf(integral), firstColumn, best, kernels);
}

bool findBestSquareReference(const cv::Mat& score, int firstColumn, Square& best) {
    if (score.empty() || score.type() != CV_8UC1) return false;
    const int width = score.cols, height = score.rows;
    if (width / 3 < kSmallestCoarseSide) return false;
    firstColumn = std::max(firstColumn, 0);
    const PlainIntegral sums = plainIntegral(score);
    int64_t bestScore = 0;
    Square found;
    for (int s = kSmallestCoarseSide; s <= width / 3; s += kCoarseSideStep) {
        // Neighbouring squares overlap by about two thirds: side 30 moves in steps of 10 pixels.
        const int step = s / 3;
        // The bound is strict, so a square ending exactly at the last row or column is not tried:
        // at width 90 and side 30, from column 0, x stops at 50. searchSquares uses the same
        // bounds, which the agreement of both searches depends on.
        for (int y = 0; y + s < height; y += step) {
            for (int x = firstColumn; x + s < width; x += step) {
                const int64_t value = sums.score(x, y, s);
                // A tie keeps the earlier square, in the order side, then row, then column.
                if (value > bestScore) {
                    bestScore = value;
                    found = {x, y, s};
                }
            }
        }
    }
    // Still 0 means that no square tried held a scoring pixel; best has not been written yet.
    if (bestScore == 0) return false;
    plainRefine(sums, firstColumn, found, bestScore);
    best = found;
    return true;
}

}  // namespace lens
