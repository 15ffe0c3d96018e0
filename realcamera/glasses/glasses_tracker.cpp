// The glasses tracker's poll: a window around the held pair first, the whole
// frame when that gives no pair or once a second, then the pair rules and
// the lone lens that may still be followed.
#include "realcamera/glasses/glasses_tracker.h"

#include <algorithm>

namespace lens {

namespace {

cv::Rect windowAround(const LensPair& pair, int width, int height) {
    const Square& c = pair.cyan.square;
    const Square& r = pair.red.square;
    const int margin =
        static_cast<int>(kWindowMargin * std::max(c.side, r.side) + kRefineSideReach);
    const int left = std::min(c.x, r.x) - margin, top = std::min(c.y, r.y) - margin;
    const int right = std::max(c.x + c.side, r.x + r.side) + margin;
    const int bottom = std::max(c.y + c.side, r.y + r.side) + margin;
    return cv::Rect(left, top, right - left, bottom - top) & cv::Rect(0, 0, width, height);
}

// The strongest candidate of one blob near where the held lens was, of a
// size the held lens could have now.
const Candidate* loneLens(const std::vector<Candidate>& candidates, const Square& held) {
    for (const Candidate& c : candidates) {
        const double larger = std::max(c.square.side, held.side);
        const double smaller = std::min(c.square.side, held.side);
        if (larger <= kMaxSizeRatio * smaller &&
            centreDistance(c.square, held) <= kLoneReach * held.side) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

void GlassesTracker::reset() {
    m_held.reset();
    m_windowFrames = 0;
    m_lastWindow = false;
}

std::optional<LensPair> GlassesTracker::searchPair(const LensScores& scores, const cv::Rect& area,
                                                   int count) {
    if (scores.plain) {
        m_cyan = findCandidatesReference(*scores.cyanScore, area, count);
        m_red = findCandidatesReference(*scores.redScore, area, count);
    } else {
        m_cyan = m_cyanSearch.find(scores.cyanSums, area, count, scores.kernels);
        m_red = m_redSearch.find(scores.redSums, area, count, scores.kernels);
    }
    return choosePair(m_cyan, m_red, m_held, scores.cyanSums.width, scores.mirrored);
}

GlassesResult GlassesTracker::track(const LensScores& scores) {
    GlassesResult result;
    const int width = scores.cyanSums.width, height = scores.cyanSums.height;
    m_lastWindow = false;
    if (width / 3 < kSmallestCoarseSide) return result;

    std::optional<LensPair> pair;
    if (m_held && m_windowFrames + 1 < kFullSearchEvery) {
        pair = searchPair(scores, windowAround(*m_held, width, height), kWindowCandidates);
        m_lastWindow = pair.has_value();
    }
    if (pair) {
        ++m_windowFrames;
    } else {
        m_windowFrames = 0;
        pair = searchPair(scores, cv::Rect(0, 0, width, height), kCandidatesPerLens);
    }
    if (pair) {
        m_held = pair;
        result = {true, true, pair->cyan.square, pair->red.square};
        return result;
    }
    trackLoneLenses(result);
    return result;
}

void GlassesTracker::trackLoneLenses(GlassesResult& result) {
    if (!m_held) return;
    // m_cyan and m_red hold the whole frame's candidates here.
    if (const Candidate* c = loneLens(m_cyan, m_held->cyan.square)) {
        m_held->cyan = *c;
        result.cyanFound = true;
        result.cyan = c->square;
    }
    if (const Candidate* r = loneLens(m_red, m_held->red.square)) {
        m_held->red = *r;
        result.redFound = true;
        result.red = r->square;
    }
}

}  // namespace lens
