// The window view's eyes: updated from each lens that was found, at the depth
// of the last pair seen.
#include "camera/tracked_eyes.h"

#include <algorithm>

EyePair restingEyes(float ipdMm) {
    const float half = 0.5f * ipdMm;
    return {{-half, 0.0f, kRestingEyeDepthMm}, {half, 0.0f, kRestingEyeDepthMm}};
}

TrackedEyes::TrackedEyes(float ipdMm) : m_ipd(ipdMm), m_eyes(restingEyes(ipdMm)) {}

void TrackedEyes::reset(float ipdMm) {
    m_ipd = ipdMm;
    m_eyes = restingEyes(ipdMm);
    m_depth = kRestingEyeDepthMm;
    m_pairSeen = false;
}

void TrackedEyes::update(const WebcamModel& webcam, ImagePoint red, bool redFound, ImagePoint cyan,
                         bool cyanFound) {
    if (redFound && cyanFound) {
        const float depth = pairDepth(webcam, red, cyan, m_ipd);
        // Both lenses on one spot are a misread, not two eyes: nothing moves.
        if (!(depth > 0.0f)) return;
        m_depth = std::clamp(depth, kNearestEyeDepthMm, kFarthestEyeDepthMm);
        m_pairSeen = true;
    }
    // A single lens has a ray but no distance of its own.
    if (!m_pairSeen) return;
    if (redFound) m_eyes.left = pointOnRay(webcam, red, m_depth);
    if (cyanFound) m_eyes.right = pointOnRay(webcam, cyan, m_depth);
}
