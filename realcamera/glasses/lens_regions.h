#pragma once

#include <cstdint>
#include <vector>

#include "realcamera/glasses/lens_cells.h"

// Where on the cell grid a lens may be: connected regions of cells that
// score, and inside each region its core, the cells that score at least
// half as much as the region's best cell. So a lens stands out of the
// skin around it, and a dim lens far from a bright red top is a region of
// its own.
namespace lens {

// A cell's mean score per pixel below which it holds no lens colour, for a
// frame with no lens in it at all. With lenses in view the share of the best
// cell below is the higher floor: 12 and 20 gave the same results on every
// scene of tracking_bench.
constexpr uint32_t kCellFloorMean = 12;
// Cells scoring below the frame's best cell over this are not looked at: a
// lens in dim light still scores a fifth of a bright red top (the dim-light
// scenes, and the candidate test's lens at 45 beside a top at 250).
constexpr uint32_t kWeakestShare = 8;
// A core's cells score at least the region's best cell over this: skin
// scores well under half of a lens (the face scenes, where the skin is close
// round each lens).
constexpr uint32_t kCoreShare = 2;

// Cells [x0, x1) x [y0, y1) of the grid, and what the core holds.
struct CellCore {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint64_t sum = 0;  // the score of its cells
    int cells = 0;
    uint32_t peak = 0;  // its best cell
};

class CoreFinder {
  public:
    // The cores of every region of grid (its lit cells, of them those
    // within kWeakestShare of the best), in scan order of their first cell.
    const std::vector<CellCore>& find(const CellGrid& grid);

  private:
    // Labels the 4-connected components of the cells in `cells` whose state
    // is `on`, giving each the label of its component; returns each one's
    // extent, sum and peak.
    void label(const CellGrid& grid, const std::vector<int>& cells, uint8_t on,
               std::vector<CellCore>& out);

    // Per cell: 0 off, else the step that lit it; labels are valid where
    // the state is not 0. Both are cleared again, cell by cell, after use.
    std::vector<uint8_t> m_state;
    std::vector<int> m_label;
    std::vector<int> m_cells;
    struct Cell {
        int i, j;
    };
    std::vector<Cell> m_stack;
    std::vector<CellCore> m_regions, m_cores;
};

}  // namespace lens
