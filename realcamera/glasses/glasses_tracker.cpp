// The glasses tracker's poll: candidates of both colours over the whole
// frame, the pair rules, and the lone lens that may still be followed.
#include "realcamera/glasses/glasses_tracker.h"

#include <algorithm>

namespace lens {

namespace {

// The most lens-like candidate near where the held lens was, of a size the
// held lens could have now.
const Candidate* loneLens(const std::vector<Candidate>& candidates, const LensBox& held) {
    for (const Candidate& c : candidates) {
        const double wider = std::max(c.box.w, held.w), narrower = std::min(c.box.w, held.w);
        if (wider <= kMaxSizeRatio * narrower &&
            centreDistance(c.box, held) <= kLoneReach * held.w) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

void GlassesTracker::reset() { m_held.reset(); }

GlassesResult GlassesTracker::track(const LensScores& scores) {
    GlassesResult result;
    if (!scores.cyanScore || !scores.redScore) return result;
    m_cyan = m_cyanSearch.find(*scores.cyanScore, scores.plain ? nullptr : &scores.cyanSums);
    m_red = m_redSearch.find(*scores.redScore, scores.plain ? nullptr : &scores.redSums);
    const std::optional<LensPair> pair =
        choosePair(m_cyan, m_red, m_held, scores.cyanScore->cols, scores.mirrored);
    if (pair) {
        m_held = pair;
        result = {true, true, pair->cyan.box, pair->red.box};
        return result;
    }
    trackLoneLenses(result);
    return result;
}

void GlassesTracker::trackLoneLenses(GlassesResult& result) {
    if (!m_held) return;
    if (const Candidate* c = loneLens(m_cyan, m_held->cyan.box)) {
        m_held->cyan = *c;
        result.cyanFound = true;
        result.cyan = c->box;
    }
    if (const Candidate* r = loneLens(m_red, m_held->red.box)) {
        m_held->red = *r;
        result.redFound = true;
        result.red = r->box;
    }
}

}  // namespace lens
