// RealCamera's side of the glasses tracker: the integrals it searches, and
// the boxes it writes.
#include <cstdint>

#include "realcamera/integral/integral_rows.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/glasses_box.h"
#include "realcamera/search/lens_search.h"

namespace {

lens::IntegralView viewOf(const cv::Mat& integral, int width, int height) {
    return {integral.ptr<int>(0), integral.step1(), width, height};
}

lens::IntegralView viewOf(const lens::SharedRowIntegral& integral) {
    return {nullptr, 0, integral.width(), integral.height(), integral.rows()};
}

// Whether 32-bit square sums stay exact for every square the search scores.
bool sumsFit(int width, int height) {
    const int64_t side = std::min(width / 3 + lens::kRefineSideReach, height);
    return side * side * 255 < (int64_t{1} << 32);
}

void writeBox(const lens::Square& square, int width, int height, float& x, float& y, float& w,
              float& h) {
    const TrackBox box = lens::toTrackBox(square, width, height);
    x = box.x;
    y = box.y;
    w = box.w;
    h = box.h;
}

}  // namespace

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
        scores.cyanSums = viewOf(m_cyanSums);
        scores.redSums = viewOf(m_redSums);
    } else {
        lens::buildIntegral(m_trackCyan, m_cyanIntegral);
        lens::buildIntegral(m_trackRed, m_integral);
        scores.cyanSums = viewOf(m_cyanIntegral, width, height);
        scores.redSums = viewOf(m_integral, width, height);
    }
    scores.plain = !sumsFit(width, height);
    const lens::GlassesResult found = m_glassesTracker.track(scores);
    m_cyanFound = found.cyanFound;
    m_redFound = found.redFound;
    if (found.cyanFound) writeBox(found.cyan, width, height, cyanX, cyanY, cyanW, cyanH);
    if (found.redFound) writeBox(found.red, width, height, redX, redY, redW, redH);
}
