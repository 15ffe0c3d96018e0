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

}  // namespace

bool lensShaped(const LensFit& fit) {
    const double aspect = fit.box.w / fit.box.h;
    return fit.box.w >= kMinLensSide && fit.box.h >= kMinLensSide && fit.fill >= kMinFill &&
           aspect >= kMinAspect && aspect <= kMaxAspect;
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
    for (const CellCore& core : m_cores.find(m_grid)) {
        const int coreWidth = (core.x1 - core.x0) * side, coreHeight = (core.y1 - core.y0) * side;
        if (coreWidth > widest || coreWidth < kMinLensSide || coreHeight < kMinLensSide) continue;
        // The core's cells, one cell wider on every side for the lens's
        // edge; its pixels count from a share of the best cell's mean.
        const cv::Rect around((core.x0 - 1) * side, (core.y0 - 1) * side,
                              (core.x1 - core.x0 + 2) * side, (core.y1 - core.y0 + 2) * side);
        const int peakMean = static_cast<int>(core.peak / static_cast<uint32_t>(side * side));
        const int threshold = std::max(1, peakMean * kFitShareNum / kFitShareDen);
        const std::optional<LensFit> fit = fitLens(score, around, threshold);
        if (!fit || !lensShaped(*fit)) continue;
        m_found.push_back(
            {fit->box, fit->density, fit->fill, fit->density * std::min(1.0, fit->fill)});
    }
    std::stable_sort(m_found.begin(), m_found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.quality > b.quality; });
    if (static_cast<int>(m_found.size()) > maxCount) m_found.resize(static_cast<size_t>(maxCount));
    return m_found;
}

}  // namespace lens
