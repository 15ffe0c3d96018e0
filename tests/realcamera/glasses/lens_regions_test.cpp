// Regions and cores on hand-made cell grids: cells join only through a
// shared side (never a corner, never from a row's last column into the next
// row's first), a cell at exactly the weakest share of the best cell is in a
// region and one under it is not, and a core keeps a cell at exactly half its
// region's best.
#include "realcamera/glasses/lens_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "realcamera/glasses/lens_cells.h"
#include "tests/support/artifacts.h"
#include "tests/support/score_frame.h"

namespace {

constexpr int kSide = 4;  // the cell side of a 320-pixel-wide frame
constexpr int kCols = 80;

struct Cell {
    int i, j, mean;  // cell (i, j) painted with this score on every pixel
};

struct ExpectedCore {
    int x0, y0, x1, y1, cells, mean;  // mean: of its best cell
};

std::string text(const lens::CellCore& c) {
    return "[" + std::to_string(c.x0) + "," + std::to_string(c.y0) + ")-[" + std::to_string(c.x1) +
           "," + std::to_string(c.y1) + ") cells " + std::to_string(c.cells) + " sum " +
           std::to_string(c.sum) + " peak " + std::to_string(c.peak);
}

struct RegionCase {
    const char* name;
    std::vector<Cell> cells;
    // In scan order of each core's first cell; sums follow from the cells.
    std::vector<ExpectedCore> cores;
};

const RegionCase kRegionCases[] = {
    {"cells touching at a corner, down to the right, stay apart",
     {{10, 10, 200}, {11, 11, 200}},
     {{10, 10, 11, 11, 1, 200}, {11, 11, 12, 12, 1, 200}}},
    {"cells touching at a corner, down to the left, stay apart",
     {{30, 10, 200}, {29, 11, 200}},
     {{30, 10, 31, 11, 1, 200}, {29, 11, 30, 12, 1, 200}}},
    {"cells sharing a side join",
     {{30, 10, 200}, {30, 11, 200}, {31, 11, 200}},
     {{30, 10, 32, 12, 3, 200}}},
    {"a row's last columns and the next row's first are no run",
     {{kCols - 2, 10, 200}, {kCols - 1, 10, 200}, {0, 11, 200}, {1, 11, 200}},
     {{kCols - 2, 10, kCols, 11, 2, 200}, {0, 11, 2, 12, 2, 200}}},
    {"a row's last column alone and the next row's first",
     {{kCols - 1, 20, 200}, {0, 21, 200}},
     {{kCols - 1, 20, kCols, 21, 1, 200}, {0, 21, 1, 22, 1, 200}}},
    // The best cell sums 3840; an eighth of it is a mean of 30 exactly.
    {"a cell at an eighth of the best is a region, one a point under it is not",
     {{10, 10, 240}, {30, 10, 30}, {50, 10, 29}},
     {{10, 10, 11, 11, 1, 240}, {30, 10, 31, 11, 1, 30}}},
    {"a cell a seventh of the best is a region",
     {{10, 30, 240}, {30, 30, 35}},
     {{10, 30, 11, 31, 1, 240}, {30, 30, 31, 31, 1, 35}}},
    {"a core holds a cell at half its best, not one under it",
     {{10, 40, 200}, {11, 40, 100}, {12, 40, 99}},
     {{10, 40, 12, 41, 2, 200}}},
};

TEST(CoreFinder, CellsJoinThroughSidesOnlyAndSharesHoldAtTheirLimits) {
    for (const RegionCase& c : kRegionCases) {
        ScoreFrame frame;
        for (const Cell& cell : c.cells) {
            paint(frame.red, cv::Rect(cell.i * kSide, cell.j * kSide, kSide, kSide), cell.mean);
        }
        lens::CellGrid grid;
        lens::cellSumsReference(frame.red, kSide, lens::kCellFloorMean, grid);
        ASSERT_EQ(grid.cols, kCols);
        lens::CoreFinder finder;
        std::string found, expected;
        for (const lens::CellCore& core : finder.find(grid)) found += text(core) + "; ";
        for (const ExpectedCore& e : c.cores) {
            lens::CellCore core;
            core.x0 = e.x0;
            core.y0 = e.y0;
            core.x1 = e.x1;
            core.y1 = e.y1;
            core.cells = e.cells;
            core.peak = static_cast<uint32_t>(e.mean * kSide * kSide);
            // The core's sum: its painted cells that lie inside its extent.
            for (const Cell& cell : c.cells) {
                const bool inside = cell.i >= e.x0 && cell.i < e.x1 && cell.j >= e.y0 &&
                                    cell.j < e.y1 && 2 * cell.mean >= e.mean;
                if (inside) core.sum += static_cast<uint64_t>(cell.mean) * kSide * kSide;
            }
            expected += text(core) + "; ";
        }
        EXPECT_EQ(found, expected) << c.name;
        dumpImageIfFailed(frame.red, std::to_string(&c - kRegionCases));
    }
}

}  // namespace
