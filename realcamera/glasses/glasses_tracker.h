#pragma once

#include <optional>
#include <vector>

#include "realcamera/glasses/lens_candidates.h"
#include "realcamera/glasses/lens_pairing.h"
#include "realcamera/search/square_scan.h"

// The tracker that looks for the pair of lenses rather than for each lens on
// its own: candidates of both colours at every size, paired by the shape of
// glasses, the pair held from poll to poll.
namespace lens {

// What one frame gives: the lenses found, as boxes fitted to them in pixels.
struct GlassesResult {
    bool cyanFound = false;
    bool redFound = false;
    LensBox cyan, red;
};

// The score images of one frame and their integrals (views of the same
// frame size). plain: the cells are summed from the score images instead,
// the reference the integral path must agree with.
struct LensScores {
    const cv::Mat* cyanScore = nullptr;
    const cv::Mat* redScore = nullptr;
    IntegralView cyanSums{nullptr, 0, 0, 0};
    IntegralView redSums{nullptr, 0, 0, 0};
    bool plain = false;
    bool mirrored = false;  // a mirrored picture: red left of cyan
};

// A lone lens (the other one covered) counts within this many of its widths
// of where the held pair had it.
constexpr double kLoneReach = 1.0;

class GlassesTracker {
  public:
    // The whole frame is searched at every poll: the cell grid costs little
    // more than the classic search, and so no window around the held pair can
    // hold the tracker on speckle while the glasses are elsewhere.
    GlassesResult track(const LensScores& scores);
    // Forgets the held pair (a new source, a new frame size, a switch of
    // trackers).
    void reset();

    const std::optional<LensPair>& held() const { return m_held; }

  private:
    void trackLoneLenses(GlassesResult& result);

    std::optional<LensPair> m_held;
    CandidateSearch m_cyanSearch, m_redSearch;
    std::vector<Candidate> m_cyan, m_red;
};

}  // namespace lens
