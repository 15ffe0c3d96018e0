// The plain building blocks of the reference searches: a hand-built 64-bit
// integral, square sums from it, and the refinement in straightforward loops.
#include "realcamera/search/plain_search.h"

#include "realcamera/search/square_scan.h"

namespace lens {

PlainIntegral plainIntegral(const cv::Mat& score) {
    PlainIntegral sums;
    sums.width = score.cols;
    sums.height = score.rows;
    // Row 0 and column 0 stay zero, so squares touching the top or left edge need no special case.
    sums.entries.assign(static_cast<size_t>(score.rows + 1) * (score.cols + 1), 0);
    for (int r = 1; r <= score.rows; ++r) {
        const uchar* row = score.ptr<uchar>(r - 1);
        int64_t rowSum = 0;
        for (int c = 1; c <= score.cols; ++c) {
            rowSum += row[c - 1];
            // The entry above plus this row's running sum: for rows 1 2 and 3 4, the last entry is
            // 3 + 7 = 10.
            sums.entries[static_cast<size_t>(r) * (score.cols + 1) + c] =
                sums.at(r - 1, c) + rowSum;
        }
    }
    return sums;
}

void plainRefine(const PlainIntegral& sums, int firstColumn, Square& square, int64_t& score) {
    // The loops overwrite square, so the side range is taken from this copy; otherwise a win would
    // shift the range halfway through.
    const Square coarse = square;
    const RefineWindow window = refineWindow(coarse, firstColumn, sums.width, sums.height);
    // The window's ends leave room for the largest side, so x + s and y + s stay inside the
    // integral. An empty window leaves square and score unchanged.
    for (int s = coarse.side - kRefineSideReach; s <= coarse.side + kRefineSideReach; ++s) {
        for (int y = window.y0; y < window.y1; y += kRefineGrid) {
            for (int x = window.x0; x < window.x1; x += kRefineGrid) {
                const int64_t value = sums.score(x, y, s);
                if (value > score) {
                    score = value;
                    square = {x, y, s};
                }
            }
        }
    }
}

}  // namespace lens
