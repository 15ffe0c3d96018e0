// From the cores of the cell grid to fitted, judged lens candidates.
#include "realcamera/glasses/lens_candidates.h"

#include <algorithm>

namespace lens {

namespace {

// Pixels count towards the fit from a third of the core's best cell mean
// (each weighed by its score above that). Measured on the distance scenes:
// a half or two thirds cut off more of a small, smeared lens than of its
// fringe and moved the evening scenes' centres further; a third found the
// most pairs with the smallest depth errors.
constexpr int kFitShareNum = 1;
constexpr int kFitShareDen = 3;
// A core covering less of its own extent than this is grain or a sprawl of
// skin, not a lens: a lens's core fills most of its box even at two cells.
constexpr double kMinCoreFill = 0.4;
// At most this many cores are fitted, the densest first: grainy skin breaks
// into a hundred small cores (the bench's person in front), each worth a fit
// of its own, where the lenses are always among the densest few.
constexpr int kMostFits = 3 * kCandidatesPerLens;

bool mayBeALens(const CellCore& core, int side, double widest) {
    const int cellsWide = core.x1 - core.x0, cellsHigh = core.y1 - core.y0;
    const int width = cellsWide * side, height = cellsHigh * side;
    return width <= widest && width >= kMinLensSide && height >= kMinLensSide &&
           core.cells >= kMinCoreFill * cellsWide * cellsHigh;
}

bool cutByFrame(const CellCore& core, const CellGrid& grid) {
    return core.x0 == 0 || core.y0 == 0 || core.x1 >= grid.cols || core.y1 >= grid.rows;
}

// Denser first (sum over cells, compared without dividing), ties in scan order.
bool denser(const CellCore& a, const CellCore& b) {
    return a.sum * static_cast<uint64_t>(b.cells) > b.sum * static_cast<uint64_t>(a.cells);
}

}  // namespace

bool lensShaped(const LensFit& fit) {
    const double aspect = fit.box.w / fit.box.h;
    return fit.box.w >= kMinLensSide && fit.box.h >= kMinLensSide && fit.fill >= kMinFill &&
           fit.density >= kMinDensity && aspect >= kMinAspect && aspect <= kMaxAspect;
}

const std::vector<Candidate>& CandidateSearch::find(const cv::Mat& score, const IntegralView* sums,
                                                    int maxCount) {
    m_found.clear();
    if (score.empty() || score.type() != CV_8UC1) return m_found;
    const int side = cellSideFor(score.cols);
    if (sums) {
        cellSums(*sums, side, kCellFloorMean, m_grid);
    } else {
        cellSumsReference(score, side, kCellFloorMean, m_grid);
    }
    const double widest = kMaxLensShare * score.cols;
    m_likely.clear();
    for (const CellCore& core : m_cores.find(m_grid)) {
        if (mayBeALens(core, side, widest)) m_likely.push_back(core);
    }
    std::stable_sort(m_likely.begin(), m_likely.end(), denser);
    if (static_cast<int>(m_likely.size()) > kMostFits) m_likely.resize(kMostFits);
    for (const CellCore& core : m_likely) {
        // The core's cells, one cell wider on every side for the lens's
        // edge; its pixels count from a share of the best cell's mean.
        const cv::Rect around((core.x0 - 1) * side, (core.y0 - 1) * side,
                              (core.x1 - core.x0 + 2) * side, (core.y1 - core.y0 + 2) * side);
        const int peakMean = static_cast<int>(core.peak / static_cast<uint32_t>(side * side));
        const int threshold = std::max(1, peakMean * kFitShareNum / kFitShareDen);
        const std::optional<LensFit> fit = fitLens(score, around, threshold);
        if (!fit || !lensShaped(*fit)) continue;
        m_found.push_back({fit->box, fit->density, fit->fill,
                           fit->density * std::min(1.0, fit->fill), cutByFrame(core, m_grid)});
    }
    std::stable_sort(m_found.begin(), m_found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.quality > b.quality; });
    if (static_cast<int>(m_found.size()) > maxCount) m_found.resize(static_cast<size_t>(maxCount));
    return m_found;
}

}  // namespace lens
