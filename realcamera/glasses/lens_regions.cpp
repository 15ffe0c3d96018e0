// Regions of scoring cells and their cores, by flood fill over the lit
// cells of the grid only.
#include "realcamera/glasses/lens_regions.h"

#include <algorithm>

namespace lens {

namespace {

constexpr uint8_t kRegionCell = 1;  // lit, in a region not labelled yet
constexpr uint8_t kRegionDone = 2;  // labelled with its region
constexpr uint8_t kCoreCell = 3;    // in its region's core, not labelled yet
constexpr uint8_t kCoreDone = 4;

}  // namespace

void CoreFinder::label(const CellGrid& grid, const std::vector<int>& cells, uint8_t on,
                       std::vector<CellCore>& out) {
    out.clear();
    const int cols = grid.cols, rows = grid.rows;
    const uint8_t done = on + 1;
    for (const int start : cells) {
        if (m_state[start] != on) continue;
        const int id = static_cast<int>(out.size());
        CellCore region;
        region.x0 = cols;
        region.y0 = rows;
        m_stack.clear();
        m_stack.push_back({start % cols, start / cols});
        m_state[start] = done;
        while (!m_stack.empty()) {
            const auto [i, j] = m_stack.back();
            m_stack.pop_back();
            const int at = j * cols + i;
            m_label[at] = id;
            const uint32_t sum = grid.sums[at];
            region.x0 = std::min(region.x0, i);
            region.x1 = std::max(region.x1, i + 1);
            region.y0 = std::min(region.y0, j);
            region.y1 = std::max(region.y1, j + 1);
            region.sum += sum;
            region.peak = std::max(region.peak, sum);
            ++region.cells;
            const auto visit = [&](int ni, int nj) {
                const int n = nj * cols + ni;
                if (m_state[n] == on) {
                    m_state[n] = done;
                    m_stack.push_back({ni, nj});
                }
            };
            if (i > 0) visit(i - 1, j);
            if (i + 1 < cols) visit(i + 1, j);
            if (j > 0) visit(i, j - 1);
            if (j + 1 < rows) visit(i, j + 1);
        }
        out.push_back(region);
    }
}

const std::vector<CellCore>& CoreFinder::find(const CellGrid& grid) {
    m_cores.clear();
    const size_t count = grid.sums.size();
    if (count == 0 || grid.lit.empty()) return m_cores;
    if (m_state.size() != count) {
        m_state.assign(count, 0);
        m_label.assign(count, -1);
    }
    const uint32_t floor = grid.best / kWeakestShare;
    m_cells.clear();
    for (const int c : grid.lit) {
        if (grid.sums[c] >= floor) {
            m_state[c] = kRegionCell;
            m_cells.push_back(c);
        }
    }
    label(grid, m_cells, kRegionCell, m_regions);
    // The core of each region: its cells within kCoreShare of its best.
    for (const int c : m_cells) {
        const uint32_t peak = m_regions[static_cast<size_t>(m_label[c])].peak;
        if (static_cast<uint64_t>(grid.sums[c]) * kCoreShare >= peak) m_state[c] = kCoreCell;
    }
    label(grid, m_cells, kCoreCell, m_cores);
    for (const int c : m_cells) m_state[c] = 0;
    return m_cores;
}

}  // namespace lens
