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
    // The 4-connected components of `cells` (indices in scan order), each
    // cell given its component's number in m_label; components in scan order
    // of their first cell, with their extent, sum and peak.
    void label(const CellGrid& grid, const std::vector<int>& cells, std::vector<CellCore>& out);
    int root(int run);

    // A run of consecutive cells of one row: cells [i0, i1) of row j, the
    // first of them at cells[first].
    struct Run {
        int j, i0, i1;
        size_t first;
    };
    std::vector<Run> m_runs;
    std::vector<int> m_parent, m_component;
    std::vector<int> m_label;  // per cell; valid for the cells of the last label()
    std::vector<int> m_cells, m_coreCells;
    std::vector<CellCore> m_regions, m_cores;
};

}  // namespace lens
