// RealCamera's side of the learned lens colours: which pair they are learned
// from, when the glasses tracker learns on its own, and forgetting them.
#include <cmath>
#include <ostream>

#include "realcamera/real_camera.h"

namespace {

// The same pair found on this many polls running is held with confidence:
// one poll's pair may be a sleeve and a poster, five in a row hardly.
constexpr int kConfidentPairPolls = 5;
// While it stays confident, the pair is learned again every this many polls:
// light changes over seconds, not from poll to poll.
constexpr int kRelearnEveryPolls = 10;
// A lens counts as the same when its centre moved less than this share of
// its side since the last poll.
constexpr double kSameLensShare = 0.5;

cv::Rect toPixels(const TrackBox& box, int width, int height) {
    return {static_cast<int>(std::lround(box.x * width)),
            static_cast<int>(std::lround(box.y * height)),
            static_cast<int>(std::lround(box.w * width)),
            static_cast<int>(std::lround(box.h * height))};
}

bool sameLens(const cv::Rect& a, const cv::Rect& b) {
    const double dx = (a.x + a.width / 2.0) - (b.x + b.width / 2.0);
    const double dy = (a.y + a.height / 2.0) - (b.y + b.height / 2.0);
    return std::hypot(dx, dy) < kSameLensShare * std::max(a.width, a.height);
}

}  // namespace

void RealCamera::followPair(const TrackBox& cyan, const TrackBox& red) {
    if (!m_cyanFound || !m_redFound) {
        m_lastPair.reset();
        m_pairRun = 0;
        return;
    }
    const std::pair<cv::Rect, cv::Rect> pair{toPixels(cyan, m_frame.cols, m_frame.rows),
                                             toPixels(red, m_frame.cols, m_frame.rows)};
    const bool same = m_lastPair && sameLens(m_lastPair->first, pair.first) &&
                      sameLens(m_lastPair->second, pair.second);
    m_pairRun = same ? m_pairRun + 1 : 1;
    m_lastPair = pair;
    if (!learningContinuously()) return;
    if (m_pairRun < kConfidentPairPolls || (m_pairRun - kConfidentPairPolls) % kRelearnEveryPolls) {
        return;
    }
    const bool hadAny = m_colours.any();
    const std::string line = colours::learnColours(hls(), pair.first, pair.second, m_colours);
    // Said once, when learning first takes: not at every relearning.
    if (!hadAny && m_colours.any() && !m_reportedContinuousLearning) {
        *m_out << line << "\n";
        m_reportedContinuousLearning = true;
    }
}

std::string RealCamera::learnColoursNow() {
    if (!m_lastPair || m_frame.empty()) return "Lens colours not learned: no pair in view";
    m_learningPaused = false;
    return colours::learnColours(hls(), m_lastPair->first, m_lastPair->second, m_colours);
}

std::string RealCamera::forgetColours() {
    m_colours = {};
    m_learningPaused = true;
    m_reportedContinuousLearning = false;
    return "Lens colours forgotten: back to the fixed gates";
}
