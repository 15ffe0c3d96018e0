// The outage rule's two events: a frame arrived, or a poll found nothing new.
#include "realcamera/frames/frame_outage.h"

const char* outagePausedLine(bool hadFrame, bool cameraOpened) {
    if (hadFrame || cameraOpened) return kOutagePausedLine;
    return "Could not initialize capturing...\n";
}

const char* outageResumedLine(bool hadFrameBefore) {
    return hadFrameBefore ? kOutageResumedLine : "Camera frames at last; tracking started\n";
}

FrameOutage::Change FrameOutage::frameArrived(CaptureClock::time_point now) {
    m_lastFrame = now;
    m_started = true;
    m_hadFrame = true;
    if (!m_paused) return Change::None;
    m_paused = false;
    return Change::Resumed;
}

FrameOutage::Change FrameOutage::nothingNew(CaptureClock::time_point now) {
    // The first empty poll starts the clock; otherwise the gap would be measured from the default
    // time point.
    if (!m_started) {
        m_lastFrame = now;
        m_started = true;
    }
    // With a 2000 ms limit and a frame at 10.0 s, 11.9 s gives None, 12.0 s Paused, and later
    // empty polls None until a frame arrives.
    if (m_paused || now - m_lastFrame < m_after) return Change::None;
    m_paused = true;
    return Change::Paused;
}
