#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "realcamera/glasses/lens_cells.h"
#include "realcamera/glasses/lens_fit.h"
#include "realcamera/glasses/lens_regions.h"
#include "realcamera/search/square_scan.h"

// The places where a lens of one colour may be, at every size: the cores of
// the score image's cell grid, each with a lens box fitted to its pixels and
// judged by how dense and how lens-shaped it is, never by its size.
namespace lens {

struct Candidate {
    LensBox box;
    double density = 0.0;  // mean score per pixel of the fitted box
    double fill = 0.0;     // share of the fitted box that scores
    double quality = 0.0;  // density times fill (at most 1): how lens-like
    // Its core reaches the frame's edge: the fit is of the part in view, so
    // neither its shape nor its centre says whether it is a lens (a red
    // sweet at the bottom of a photograph, half out of the picture).
    bool cut = false;
};

// Enough for a lens next to a few distractors (a mug, a top, lips).
constexpr int kCandidatesPerLens = 8;
// Fitted sides smaller than this are speckle: the farthest lens tracked is
// about 8 x 6 pixels.
constexpr double kMinLensSide = 4.0;
// Cores wider than this share of the frame are clothes or posters, never a
// lens (36 of 320 pixels at 35 cm), and are not fitted.
constexpr double kMaxLensShare = 0.3;
// A lens fills its fitted box; scattered noise or an L of two blobs does not.
constexpr double kMinFill = 0.5;
// A lens scores at least twice the floor of a cell with no lens colour over
// its fitted box; a fit weaker than that is the grain of skin or of a dark
// photograph (the farthest, dimmest lenses of tracking_bench score 40 and more).
constexpr double kMinDensity = 2.0 * kCellFloorMean;
// Width over height of a lens box: 1.5 for the cards' lenses facing the
// camera, less for a turned head.
constexpr double kMinAspect = 0.5;
constexpr double kMaxAspect = 3.5;

// Whether a fitted box has the shape of a lens (size, fill, density and aspect).
bool lensShaped(const LensFit& fit);

class CandidateSearch {
  public:
    // Up to maxCount candidates of score (CV_8UC1), most lens-like first
    // (ties in scan order). The cells are summed from sums, or, when sums is
    // null, from score's pixels; both give the same candidates.
    const std::vector<Candidate>& find(const cv::Mat& score, const IntegralView* sums,
                                       int maxCount = kCandidatesPerLens);

  private:
    CellGrid m_grid;
    CoreFinder m_cores;
    std::vector<CellCore> m_likely;
    std::vector<Candidate> m_found;
};

}  // namespace lens
