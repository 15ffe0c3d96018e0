// RealCamera's side of the glasses tracker: the integrals it searches, and
// the boxes it writes.
#include "realcamera/integral/integral_rows.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/square_scan.h"

void RealCamera::setTracker(TrackerKind kind) {
    // Only a real change of search drops the tracker's state; setting the kind already in use
    // keeps the pair being followed.
    if (kind != m_trackerKind) m_glassesTracker.reset();
    m_trackerKind = kind;
}

void RealCamera::trackPair(bool onePass, float& cyanX, float& cyanY, float& cyanW, float& cyanH,
                           float& redX, float& redY, float& redW, float& redH) {
    const int width = m_trackCyan.cols, height = m_trackCyan.rows;
    lens::LensScores scores;
    scores.cyanScore = &m_trackCyan;
    scores.redScore = &m_trackRed;
    scores.mirrored = m_mirrored;
    // The one-pass sums must already belong to the current score images, since they are only
    // viewed here, not rebuilt.
    if (onePass) {
        scores.cyanSums = lens::viewOf(m_cyanSums);
        scores.redSums = lens::viewOf(m_redSums);
    } else {
        // The pair search reads both integrals at once, so each score needs its own buffer;
        // sharing one would leave both views on the red sums.
        lens::buildIntegral(m_trackCyan, m_cyanIntegral);
        lens::buildIntegral(m_trackRed, m_integral);
        scores.cyanSums = lens::viewOf(m_cyanIntegral, width, height);
        scores.redSums = lens::viewOf(m_integral, width, height);
    }
    const lens::GlassesResult found = m_glassesTracker.track(scores);
    m_cyanFound = found.cyanFound;
    m_redFound = found.redFound;
    auto write = [&](const lens::LensBox& box, float& x, float& y, float& w, float& h) {
        const TrackBox fitted = lens::toTrackBox(box, width, height);
        x = fitted.x;
        y = fitted.y;
        w = fitted.w;
        h = fitted.h;
    };
    // Each lens is written on its own: when only cyan is found, the red outputs keep the caller's
    // previous box, and m_redFound alone tells that it is old.
    if (found.cyanFound) write(found.cyan, cyanX, cyanY, cyanW, cyanH);
    if (found.redFound) write(found.red, redX, redY, redW, redH);
}
