#include "realcamera/square_scan.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <opencv2/core/hal/intrin.hpp>

namespace lens {
namespace {

// The running best of a search. For a fixed side s, floor(sum * 1000 / s) >
// best holds exactly when sum >= ceil((best + 1) * s / 1000), so the scans
// compare raw sums against `threshold` and divide only when a square wins.
class BestSquare {
  public:
    void setSide(int side) {
        m_side = side;
        const int64_t needed = ((m_score + 1) * side + 999) / 1000;
        m_threshold =
            static_cast<int32_t>(std::min<int64_t>(needed, std::numeric_limits<int32_t>::max()));
    }
    int32_t threshold() const { return m_threshold; }
    // sum must already be >= threshold().
    void take(uint32_t sum, int x, int y) {
        m_score = static_cast<int64_t>(sum) * 1000 / m_side;
        m_square = {x, y, m_side};
        setSide(m_side);
    }
    bool found() const { return m_score > 0; }
    const Square& square() const { return m_square; }

  private:
    int64_t m_score = 0;
    int m_side = 1;
    int32_t m_threshold = 1;
    Square m_square;
};

// Sum of the square at column x between integral rows top and bottom, in
// wrapping unsigned arithmetic, which stays exact when the integral wraps.
inline uint32_t squareSum(const int* top, const int* bottom, int x, int s) {
    return static_cast<uint32_t>(bottom[x + s]) - static_cast<uint32_t>(bottom[x]) -
           static_cast<uint32_t>(top[x + s]) + static_cast<uint32_t>(top[x]);
}

inline void scanRowScalar(const int* top, const int* bottom, int x, int xEnd, int xStep, int y,
                          int s, BestSquare& best) {
    for (; x < xEnd; x += xStep) {
        const uint32_t sum = squareSum(top, bottom, x, s);
        if (static_cast<int64_t>(sum) >= best.threshold()) best.take(sum, x, y);
    }
}

// One refinement row: columns x, x + 2, ... below xEnd. Four columns at a time
// are tested against the threshold; a block with a candidate is redone in
// scan order. Reads reach column xEnd + s at most.
void scanRefineRow(const int* top, const int* bottom, int x, int xEnd, int y, int s,
                   BestSquare& best) {
#if CV_SIMD128
    constexpr int kBlock = 4 * kRefineGrid;
    for (; x + kBlock - kRefineGrid < xEnd; x += kBlock) {
        cv::v_int32x4 a, b, c, d, odd;
        cv::v_load_deinterleave(top + x, a, odd);
        cv::v_load_deinterleave(top + x + s, b, odd);
        cv::v_load_deinterleave(bottom + x, c, odd);
        cv::v_load_deinterleave(bottom + x + s, d, odd);
        // int32 lanes wrap like squareSum does.
        const cv::v_int32x4 sum = (d + a) - (b + c);
        if (cv::v_check_any(sum >= cv::v_setall_s32(best.threshold()))) {
            scanRowScalar(top, bottom, x, x + kBlock, kRefineGrid, y, s, best);
        }
    }
#endif
    scanRowScalar(top, bottom, x, xEnd, kRefineGrid, y, s, best);
}

}  // namespace

bool searchSquares(const IntegralView& view, int firstColumn, Square& best) {
    const int width = view.width, height = view.height;
    if (width / 3 < kSmallestCoarseSide) return false;
    auto row = [&view](int r) { return view.data + static_cast<size_t>(r) * view.stride; };

    BestSquare state;
    for (int s = kSmallestCoarseSide; s <= width / 3; s += kCoarseSideStep) {
        state.setSide(s);
        const int step = s / 3;
        for (int y = 0; y + s < height; y += step) {
            scanRowScalar(row(y), row(y + s), firstColumn, width - s, step, y, s, state);
        }
    }
    if (!state.found()) return false;

    const Square coarse = state.square();
    const int x0 = std::max(coarse.x - coarse.side / 2, firstColumn);
    const int y0 = std::max(coarse.y - coarse.side / 2, 0);
    const int x1 = std::min(coarse.x + 3 * coarse.side / 2, width - kRefineSideReach - coarse.side);
    const int y1 =
        std::min(coarse.y + 3 * coarse.side / 2, height - kRefineSideReach - coarse.side);
    for (int s = coarse.side - kRefineSideReach; s <= coarse.side + kRefineSideReach; ++s) {
        state.setSide(s);
        for (int y = y0; y < y1; y += kRefineGrid) {
            scanRefineRow(row(y), row(y + s), x0, x1, y, s, state);
        }
    }
    best = state.square();
    return true;
}

}  // namespace lens
