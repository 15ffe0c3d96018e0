// The search-or-follow rule of the face tracker.
#include "realcamera/face/face_schedule.h"

namespace face {

Step FaceSchedule::next(double frameMillis, bool haveFace) const {
    const double since = frameMillis - m_lastSearchMs;
    if (haveFace) {
        const bool recent = m_searchedOnce && since >= 0.0 && since < kSearchIntervalMs;
        return recent ? Step::Follow : Step::Search;
    }
    return maySearchAfterLoss(frameMillis) ? Step::Search : Step::Wait;
}

bool FaceSchedule::maySearchAfterLoss(double frameMillis) const {
    // A clock that went backwards (a new source) counts as a long gap.
    const double since = frameMillis - m_lastSearchMs;
    return !m_searchedOnce || since >= kMinSearchGapMs || since < 0.0;
}

void FaceSchedule::searched(double frameMillis) {
    m_searchedOnce = true;
    m_lastSearchMs = frameMillis;
}

void FaceSchedule::reset() { *this = FaceSchedule{}; }

}  // namespace face
