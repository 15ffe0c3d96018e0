// RealCamera's side of the glasses tracker: the integrals it searches, and
// the boxes it writes.
#include "realcamera/integral/integral_rows.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/glasses_box.h"
#include "realcamera/search/lens_search.h"
#include "realcamera/search/square_scan.h"

void RealCamera::setTracker(TrackerKind kind) {
    if (kind != m_trackerKind) m_glassesTracker.reset();
    m_trackerKind = kind;
}

void RealCamera::trackPair(bool onePass, float& cyanX, float& cyanY, float& cyanW, float& cyanH,
                           float& redX, float& redY, float& redW, float& redH) {
    const int width = m_trackCyan.cols, height = m_trackCyan.rows;
    lens::LensScores scores;
    scores.cyanScore = &m_trackCyan;
    scores.redScore = &m_trackRed;
    if (onePass) {
        scores.cyanSums = lens::viewOf(m_cyanSums);
        scores.redSums = lens::viewOf(m_redSums);
    } else {
        lens::buildIntegral(m_trackCyan, m_cyanIntegral);
        lens::buildIntegral(m_trackRed, m_integral);
        scores.cyanSums = lens::viewOf(m_cyanIntegral, width, height);
        scores.redSums = lens::viewOf(m_integral, width, height);
    }
    scores.plain = !lens::squareSumsFit32(width, height);
    scores.mirrored = m_mirrored;
    const lens::GlassesResult found = m_glassesTracker.track(scores);
    m_cyanFound = found.cyanFound;
    m_redFound = found.redFound;
    if (found.cyanFound) writeBox(found.cyan, width, height, cyanX, cyanY, cyanW, cyanH);
    if (found.redFound) writeBox(found.red, width, height, redX, redY, redW, redH);
}
