// Regions of scoring cells and their cores: runs of lit cells row by row,
// joined where they touch the runs of the row above (union-find), over the
// lit cells of the grid only.
#include "realcamera/glasses/lens_regions.h"

#include <algorithm>

namespace lens {

int CoreFinder::root(int run) {
    while (m_parent[run] != run) {
        m_parent[run] = m_parent[m_parent[run]];
        run = m_parent[run];
    }
    return run;
}

void CoreFinder::label(const CellGrid& grid, const std::vector<int>& cells,
                       std::vector<CellCore>& out) {
    out.clear();
    m_runs.clear();
    m_parent.clear();
    const int cols = grid.cols;
    size_t above = 0, aboveEnd = 0, rowStart = 0;  // the runs of the row above
    int row = -1;
    for (size_t k = 0; k < cells.size();) {
        const int j = cells[k] / cols, i0 = cells[k] - j * cols;
        int i1 = i0 + 1;
        size_t next = k + 1;
        while (next < cells.size() && i1 < cols && cells[next] == j * cols + i1) {
            ++i1;
            ++next;
        }
        if (j != row) {
            aboveEnd = m_runs.size();
            above = j == row + 1 ? rowStart : aboveEnd;
            rowStart = m_runs.size();
            row = j;
        }
        const int id = static_cast<int>(m_runs.size());
        m_runs.push_back({j, i0, i1, k});
        m_parent.push_back(id);
        // Runs above, left to right: skip those ending before this one starts.
        while (above < aboveEnd && m_runs[above].i1 <= i0) ++above;
        for (size_t a = above; a < aboveEnd && m_runs[a].i0 < i1; ++a) {
            const int r = root(static_cast<int>(a)), s = root(id);
            if (r != s) m_parent[std::max(r, s)] = std::min(r, s);
        }
        k = next;
    }
    // Numbers in scan order of each component's first run.
    m_component.assign(m_runs.size(), -1);
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const Run& run = m_runs[r];
        int& number = m_component[static_cast<size_t>(root(static_cast<int>(r)))];
        if (number < 0) {
            number = static_cast<int>(out.size());
            CellCore fresh;
            fresh.x0 = run.i0;
            fresh.y0 = run.j;
            out.push_back(fresh);
        }
        CellCore& component = out[static_cast<size_t>(number)];
        component.x0 = std::min(component.x0, run.i0);
        component.x1 = std::max(component.x1, run.i1);
        component.y1 = run.j + 1;  // runs come row by row
        component.cells += run.i1 - run.i0;
        for (int n = 0; n < run.i1 - run.i0; ++n) {
            const int cell = cells[run.first + static_cast<size_t>(n)];
            const uint32_t sum = grid.sums[static_cast<size_t>(cell)];
            component.sum += sum;
            component.peak = std::max(component.peak, sum);
            m_label[static_cast<size_t>(cell)] = number;
        }
    }
}

const std::vector<CellCore>& CoreFinder::find(const CellGrid& grid) {
    m_cores.clear();
    const size_t count = grid.sums.size();
    if (count == 0 || grid.lit.empty()) return m_cores;
    m_label.resize(count);
    const uint32_t floor = grid.best / kWeakestShare;
    m_cells.clear();
    for (const int c : grid.lit) {
        if (grid.sums[static_cast<size_t>(c)] >= floor) m_cells.push_back(c);
    }
    label(grid, m_cells, m_regions);
    // The core of each region: its cells within kCoreShare of its best.
    m_coreCells.clear();
    for (const int c : m_cells) {
        const uint32_t peak = m_regions[static_cast<size_t>(m_label[static_cast<size_t>(c)])].peak;
        if (static_cast<uint64_t>(grid.sums[static_cast<size_t>(c)]) * kCoreShare >= peak) {
            m_coreCells.push_back(c);
        }
    }
    label(grid, m_coreCells, m_cores);
    return m_cores;
}

}  // namespace lens
