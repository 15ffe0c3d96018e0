// Smooth head motion in the App: which boxes the passes see, and where the
// tracker poll, the frame and calibration hand over to the smoother.
#include "app/app.h"

void App::set_smooth(bool on) {
    // Starting from the boxes in use now, switching on moves nothing.
    if (on && !m_smooth) m_headSmoother.restart({m_glasses, m_cyan, m_red});
    m_smooth = on;
}

void App::on_boxes_tracked(double sampleMillis) {
    if (!m_smooth) return;
    m_headSmoother.setLeadSeconds(toSeconds<double>(m_options.predictMs));
    m_headSmoother.track({m_glasses, m_cyan, m_red}, m_realCamera.m_cyanFound,
                         m_realCamera.m_redFound, toSeconds<double>(sampleMillis));
}

void App::ease_head_boxes(float dt, Millis now) {
    if (m_smooth) m_headSmoother.ease(dt, toSeconds<double>(now));
}

smoothing::HeadBoxes App::head_boxes() const {
    if (m_smooth) return m_headSmoother.applied();
    return {m_glasses, m_cyan, m_red};
}
