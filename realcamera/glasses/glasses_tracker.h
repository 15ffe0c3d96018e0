#pragma once

#include <optional>
#include <vector>

#include "realcamera/glasses/lens_candidates.h"
#include "realcamera/glasses/lens_pairing.h"
#include "realcamera/search/square_scan.h"
#include "realcamera/simd/cpu_features.h"

// The tracker that looks for the pair of lenses rather than for each lens on
// its own: candidates of both colours, paired by the shape of glasses, the
// pair held from poll to poll, searched for near where it was first.
namespace lens {

// What one frame gives: the lenses found, in pixels.
struct GlassesResult {
    bool cyanFound = false;
    bool redFound = false;
    Square cyan, red;
};

// The score images of one frame and their integrals (views of the same
// frame size). plain: the plain candidate search over the score images,
// the reference the fast one must agree with.
struct LensScores {
    const cv::Mat* cyanScore = nullptr;
    const cv::Mat* redScore = nullptr;
    IntegralView cyanSums{nullptr, 0, 0, 0};
    IntegralView redSums{nullptr, 0, 0, 0};
    bool plain = false;
    Kernels kernels = Kernels::Fastest;
    bool mirrored = false;  // a mirrored picture: red left of cyan
};

// Every this many frames the whole frame is searched even while the window
// around the held pair finds it: once a second at ten polls a second.
constexpr int kFullSearchEvery = 10;
// The window around the held pair reaches this many lens sides beyond it: a
// head moves less than a lens side between two polls.
constexpr double kWindowMargin = 1.5;
// Candidates per lens in that window: the lens, and the lips or a fringe of
// skin beside it. Where they do not make a pair, the whole frame is searched.
constexpr int kWindowCandidates = 3;
// A lone lens (the other one covered) counts within this many of its sides
// of where the held pair had it.
constexpr double kLoneReach = 1.0;

class GlassesTracker {
  public:
    GlassesResult track(const LensScores& scores);
    // Forgets the held pair: the next frame is searched whole.
    void reset();

    const std::optional<LensPair>& held() const { return m_held; }
    bool lastSearchWasWindow() const { return m_lastWindow; }

  private:
    std::optional<LensPair> searchPair(const LensScores& scores, const cv::Rect& area, int count);
    void trackLoneLenses(GlassesResult& result);

    std::optional<LensPair> m_held;
    int m_windowFrames = 0;  // window searches since the last whole-frame search
    bool m_lastWindow = false;
    CandidateSearch m_cyanSearch, m_redSearch;
    std::vector<Candidate> m_cyan, m_red;
};

}  // namespace lens
