// The fast scan of squares over a filled integral: the coarse grid and the
// refinement around its best square, with 32-bit band sums and AVX2 where
// the processor has it.
#include "realcamera/search/square_scan.h"

#include <algorithm>
#include <cstdint>
#include <opencv2/core/hal/intrin.hpp>

#include "realcamera/simd/cpu_features.h"

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace lens {
namespace {

// The running best of a search. For a fixed side s, floor(sum * 1000 / s) >
// best holds exactly when sum >= ceil((best + 1) * s / 1000), so the scans
// compare raw sums against `threshold` and divide only when a square wins.
class BestSquare {
  public:
    void setSide(int side) {
        m_side = side;
        m_threshold = ((m_score + 1) * side + 999) / 1000;
    }
    int64_t threshold() const { return m_threshold; }
    // sum must already be >= threshold().
    void take(uint32_t sum, int x, int y) {
        m_score = static_cast<int64_t>(sum) * 1000 / m_side;
        m_square = {x, y, m_side};
        setSide(m_side);
    }
    void set(int64_t score, const Square& square) {
        m_score = score;
        m_square = square;
        setSide(square.side);
    }
    bool found() const { return m_score > 0; }
    int64_t score() const { return m_score; }
    const Square& square() const { return m_square; }

  private:
    int64_t m_score = 0;
    int m_side = 1;
    int64_t m_threshold = 1;
    Square m_square;
};

// Sum of the square at column x between integral rows top and bottom, in
// wrapping unsigned arithmetic, which stays exact when the integral wraps.
inline uint32_t squareSum(const int* top, const int* bottom, int x, int s) {
    return static_cast<uint32_t>(bottom[x + s]) - static_cast<uint32_t>(bottom[x]) -
           static_cast<uint32_t>(top[x + s]) + static_cast<uint32_t>(top[x]);
}

// Sum of the band between integral rows top and bottom over columns
// [x0, x1): no square inside it sums to more, since scores are not negative.
// Exact in wrapping arithmetic while the band's true sum stays below 2^32.
inline uint32_t bandSum(const int* top, const int* bottom, int x0, int x1) {
    return static_cast<uint32_t>(bottom[x1]) - static_cast<uint32_t>(bottom[x0]) -
           static_cast<uint32_t>(top[x1]) + static_cast<uint32_t>(top[x0]);
}

// Whether bandSum is exact for bands of `rows` rows and `columns` columns.
inline bool bandsFit(int rows, int columns) {
    return static_cast<int64_t>(rows) * columns * 255 < (int64_t{1} << 32);
}

// The coarse scan of one row: columns x, x + xStep, ... below xEnd.
inline void scanRowScalar(const int* top, const int* bottom, int x, int xEnd, int xStep, int y,
                          int s, BestSquare& best) {
    for (; x < xEnd; x += xStep) {
        const uint32_t sum = squareSum(top, bottom, x, s);
        if (static_cast<int64_t>(sum) >= best.threshold()) best.take(sum, x, y);
    }
}

#if CV_SIMD128
// Entries at even offsets from p: p[0], p[2], p[4], p[6]. The float shuffle
// only moves bits; it is the cheapest two-register gather on SSE2.
inline cv::v_int32x4 evens(const int* p) {
    cv::v_float32x4 even, odd;
    cv::v_load_deinterleave(reinterpret_cast<const float*>(p), even, odd);
    return cv::v_reinterpret_as_s32(even);
}

// Sums of the squares at columns x, x + 2, x + 4, x + 6; int32 lanes wrap
// like squareSum does.
inline cv::v_int32x4 fourSums(const int* top, const int* bottom, int x, int s) {
    return (evens(bottom + x + s) + evens(top + x)) - (evens(top + x + s) + evens(bottom + x));
}
#endif

// Largest square sum of one refinement row: columns x, x + 2, ... below xEnd.
// Reads reach column xEnd + s at most.
int32_t rowMaxSumBaseline(const int* top, const int* bottom, int x, int xEnd, int s) {
    int32_t largest = 0;
#if CV_SIMD128
    constexpr int kQuad = 4 * kRefineGrid;  // columns covered by one fourSums
    cv::v_int32x4 lanes = cv::v_setzero_s32();
    for (; x + kQuad - kRefineGrid < xEnd; x += kQuad) {
        lanes = cv::v_max(lanes, fourSums(top, bottom, x, s));
    }
    largest = cv::v_reduce_max(lanes);
#endif
    for (; x < xEnd; x += kRefineGrid) {
        largest = std::max(largest, static_cast<int32_t>(squareSum(top, bottom, x, s)));
    }
    return largest;
}

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
// The same with eight columns per step. The in-lane float shuffle leaves the
// even entries out of order, but in the same order for all four corners, and
// the maximum does not care.
__attribute__((target("avx2"))) inline __m256i evens8(const int* p) {
    const __m256 low = _mm256_loadu_ps(reinterpret_cast<const float*>(p));
    const __m256 high = _mm256_loadu_ps(reinterpret_cast<const float*>(p + 8));
    return _mm256_castps_si256(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
}

__attribute__((target("avx2"))) int32_t rowMaxSumAvx2(const int* top, const int* bottom, int x,
                                                      int xEnd, int s) {
    constexpr int kOctet = 8 * kRefineGrid;  // columns covered by one step
    __m256i lanes = _mm256_setzero_si256();
    for (; x + kOctet - kRefineGrid < xEnd; x += kOctet) {
        const __m256i sums =
            _mm256_sub_epi32(_mm256_add_epi32(evens8(bottom + x + s), evens8(top + x)),
                             _mm256_add_epi32(evens8(top + x + s), evens8(bottom + x)));
        lanes = _mm256_max_epi32(lanes, sums);
    }
    __m128i half = _mm_max_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
    half = _mm_max_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
    half = _mm_max_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(2, 3, 0, 1)));
    // The tail stays in this function: calling the SSE kernel from here would
    // switch between SSE and AVX code on every row.
    int32_t largest = _mm_cvtsi128_si32(half);
    for (; x < xEnd; x += kRefineGrid) {
        largest = std::max(largest, static_cast<int32_t>(squareSum(top, bottom, x, s)));
    }
    return largest;
}
#endif

using RowMaxSum = int32_t (*)(const int*, const int*, int, int, int);

RowMaxSum chooseRowMaxSum(Kernels kernels) {
#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
    static const bool avx2 = detail::avx2Available();
    if (avx2 && kernels == Kernels::Fastest) return rowMaxSumAvx2;
#endif
    (void)kernels;
    return rowMaxSumBaseline;
}

// First refinement square of side s, in scan order, whose sum reaches needed.
bool firstReaching(const IntegralView& view, const RefineWindow& window, int s, int64_t needed,
                   Square& found) {
    const int bandEnd = window.x1 - 1 + s;  // the last square ends before this column
    const bool prune = bandsFit(s, bandEnd - window.x0);
    for (int y = window.y0; y < window.y1; y += kRefineGrid) {
        const int* top = view.row(y);
        const int* bottom = view.row(y + s);
        if (prune && bandSum(top, bottom, window.x0, bandEnd) < needed) continue;
        for (int x = window.x0; x < window.x1; x += kRefineGrid) {
            if (static_cast<int64_t>(squareSum(top, bottom, x, s)) >= needed) {
                found = {x, y, s};
                return true;
            }
        }
    }
    return false;
}

// The refinement pass. Scanned in order, the best ends as the first square
// with the highest score of all, if that beats the coarse best; so the pass
// takes the largest sum per side in a cache-friendly order (each row band
// serves all 13 sides), picks the first side with the highest score, and only
// then looks for the first square of that side that reaches it.
void refine(const IntegralView& view, const RefineWindow& window, int coarseSide,
            RowMaxSum rowMaxSum, BestSquare& state) {
    constexpr int kSides = 2 * kRefineSideReach + 1;
    const int firstSide = coarseSide - kRefineSideReach;
    int32_t maxSum[kSides] = {};
    const int lastSide = firstSide + kSides - 1;
    const bool prune = bandsFit(lastSide, window.x1 - 1 + lastSide - window.x0);
    for (int y = window.y0; y < window.y1; y += kRefineGrid) {
        const int* top = view.row(y);
        for (int i = 0; i < kSides; ++i) {
            const int s = firstSide + i;
            const int* bottom = view.row(y + s);
            // A band that sums to no more than this side's best cannot raise it.
            if (prune && bandSum(top, bottom, window.x0, window.x1 - 1 + s) <=
                             static_cast<uint32_t>(maxSum[i])) {
                continue;
            }
            maxSum[i] = std::max(maxSum[i], rowMaxSum(top, bottom, window.x0, window.x1, s));
        }
    }
    int64_t bestScore = state.score();
    int bestSide = 0;
    for (int i = 0; i < kSides; ++i) {
        const int s = firstSide + i;
        const int64_t score = static_cast<int64_t>(maxSum[i]) * 1000 / s;
        if (score > bestScore) {
            bestScore = score;
            bestSide = s;
        }
    }
    if (bestSide == 0) return;
    Square found;
    const int64_t needed = (bestScore * bestSide + 999) / 1000;
    if (firstReaching(view, window, bestSide, needed, found)) state.set(bestScore, found);
}

}  // namespace

bool searchSquares(const IntegralView& view, int firstColumn, Square& best, Kernels kernels) {
    const int width = view.width, height = view.height;
    if (width / 3 < kSmallestCoarseSide) return false;

    BestSquare state;
    for (int s = kSmallestCoarseSide; s <= width / 3; s += kCoarseSideStep) {
        state.setSide(s);
        const int step = s / 3;
        const bool prune = bandsFit(s, width - firstColumn);
        for (int y = 0; y + s < height; y += step) {
            const int *top = view.row(y), *bottom = view.row(y + s);
            // Every square of this row lies in the band, which cannot win if
            // even all of it falls short.
            if (prune && bandSum(top, bottom, firstColumn, width) < state.threshold()) continue;
            scanRowScalar(top, bottom, firstColumn, width - s, step, y, s, state);
        }
    }
    if (!state.found()) return false;

    Square square = state.square();
    int64_t score = state.score();
    refineSquare(view, firstColumn, square, score, kernels);
    best = square;
    return true;
}

RefineWindow refineWindow(const Square& coarse, int firstColumn, int width, int height) {
    RefineWindow window;
    window.x0 = std::max(coarse.x - coarse.side / 2, firstColumn);
    window.y0 = std::max(coarse.y - coarse.side / 2, 0);
    window.x1 = std::min(coarse.x + 3 * coarse.side / 2, width - kRefineSideReach - coarse.side);
    window.y1 = std::min(coarse.y + 3 * coarse.side / 2, height - kRefineSideReach - coarse.side);
    return window;
}

void refineSquare(const IntegralView& view, int firstColumn, Square& square, int64_t& score,
                  Kernels kernels) {
    const RefineWindow window = refineWindow(square, firstColumn, view.width, view.height);
    if (window.x0 >= window.x1 || window.y0 >= window.y1) return;
    BestSquare state;
    state.set(score, square);
    refine(view, window, square.side, chooseRowMaxSum(kernels), state);
    square = state.square();
    score = state.score();
}

}  // namespace lens
