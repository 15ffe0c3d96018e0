#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

#include "realcamera/search/square_scan.h"

// The score image summed over a grid of small square cells: the coarse view
// in which the glasses tracker finds lens-coloured regions of every size.
namespace lens {

// Cells per frame width the grid aims at: 4-pixel cells at 320 pixels wide,
// so the farthest lens tracked (about 8 x 6 pixels) still lights a cell or
// two at any position, and the grid costs the same at every frame size.
// 2-pixel cells cost three times as much (48 against 17 us for both colours
// of poll_bench's 320 x 240 room), and 4-pixel ones reach the distance goals.
constexpr int kCellsAcross = 80;
constexpr int kSmallestCell = 4;

// The cell side for a frame of this width.
int cellSideFor(int width);

// cols x rows cells of side pixels, row-major; cell (i, j) covers pixels
// [i * side, (i + 1) * side) x [j * side, (j + 1) * side). Pixels past the
// last whole cell are left out.
struct CellGrid {
    int side = 0;
    int cols = 0;
    int rows = 0;
    std::vector<uint32_t> sums;
    // The cells whose mean reaches floorMean, in scan order, and the best
    // cell's sum: most of a frame scores nothing, so what follows looks at
    // these cells only.
    std::vector<int> lit;
    uint32_t best = 0;
    uint32_t at(int i, int j) const { return sums[static_cast<size_t>(j) * cols + i]; }
};

// The grid from an integral view (two reads a cell; bands whose integral
// rows are shared or whose total is 0 are not read further), with the cells
// whose mean score reaches floorMean listed.
void cellSums(const IntegralView& view, int side, uint32_t floorMean, CellGrid& grid);

// The same by adding the score pixels in plain loops; cellSums must agree.
void cellSumsReference(const cv::Mat& score, int side, uint32_t floorMean, CellGrid& grid);

}  // namespace lens
