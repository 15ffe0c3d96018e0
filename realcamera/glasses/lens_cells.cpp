// Cell sums of a score image, from its integral or pixel by pixel.
#include "realcamera/glasses/lens_cells.h"

#include <algorithm>

namespace lens {

namespace {

void shape(int width, int height, int side, CellGrid& grid) {
    grid.side = side;
    grid.cols = side > 0 ? width / side : 0;
    grid.rows = side > 0 ? height / side : 0;
    grid.sums.assign(static_cast<size_t>(grid.cols) * grid.rows, 0u);
    grid.lit.clear();
    grid.best = 0;
}

// Lists the lit cells of band j and keeps the best.
void light(CellGrid& grid, int j, uint32_t floor) {
    const uint32_t* band = grid.sums.data() + static_cast<size_t>(j) * grid.cols;
    for (int i = 0; i < grid.cols; ++i) {
        grid.best = std::max(grid.best, band[i]);
        if (band[i] >= floor) grid.lit.push_back(j * grid.cols + i);
    }
}

}  // namespace

int cellSideFor(int width) { return std::max(kSmallestCell, width / kCellsAcross); }

void cellSums(const IntegralView& view, int side, uint32_t floorMean, CellGrid& grid) {
    shape(view.width, view.height, side, grid);
    const uint32_t floor = std::max(1u, floorMean * static_cast<uint32_t>(side * side));
    const int last = grid.cols * side;  // the integral column after the last whole cell
    for (int j = 0; j < grid.rows; ++j) {
        const int* top = view.row(j * side);
        const int* bottom = view.row((j + 1) * side);
        // Scores are not negative: a band that sums to 0 has only empty cells.
        // Wrapping 32-bit differences stay exact below 2^32.
        if (top == bottom ||
            static_cast<uint32_t>(bottom[last]) - static_cast<uint32_t>(top[last]) == 0u) {
            continue;
        }
        uint32_t* out = grid.sums.data() + static_cast<size_t>(j) * grid.cols;
        uint32_t before = 0;  // the band's sum left of the cell
        for (int i = 0; i < grid.cols; ++i) {
            const int x = (i + 1) * side;
            const uint32_t upTo = static_cast<uint32_t>(bottom[x]) - static_cast<uint32_t>(top[x]);
            out[i] = upTo - before;
            before = upTo;
        }
        light(grid, j, floor);
    }
}

void cellSumsReference(const cv::Mat& score, int side, uint32_t floorMean, CellGrid& grid) {
    shape(score.cols, score.rows, side, grid);
    const uint32_t floor = std::max(1u, floorMean * static_cast<uint32_t>(side * side));
    for (int y = 0; y < grid.rows * side; ++y) {
        const uchar* row = score.ptr<uchar>(y);
        for (int x = 0; x < grid.cols * side; ++x) {
            grid.sums[static_cast<size_t>(y / side) * grid.cols + x / side] += row[x];
        }
    }
    for (int j = 0; j < grid.rows; ++j) light(grid, j, floor);
}

}  // namespace lens
