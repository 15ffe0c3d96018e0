// The one-euro filter for one channel: a low-pass whose cutoff rises with the filtered speed.
#include "smoothing/one_euro.h"

#include <cmath>

namespace smoothing {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

double lowPassFactor(double cutoffHz, double step) {
    if (step <= 0.0) return 0.0;
    const double tau = 1.0 / (kTwoPi * cutoffHz);
    return step / (step + tau);
}

OneEuroFilter::OneEuroFilter(const OneEuroParams& params) : m_params(params) {}

double OneEuroFilter::filter(double value, double seconds) {
    const double step = seconds - m_time;
    // Backwards time (a restarted clock) and a long silence both mean the
    // history says nothing about this sample any more.
    if (!m_started || step < 0.0 || step > m_params.resetGap) {
        m_started = true;
        m_value = value;
        m_raw = value;
        m_speed = 0.0;
        m_time = seconds;
        return m_value;
    }
    if (step == 0.0) return m_value;
    m_raw = value;
    const double rawSpeed = (value - m_value) / step;
    m_speed += lowPassFactor(m_params.derivativeCutoff, step) * (rawSpeed - m_speed);
    const double cutoff = m_params.minCutoff + m_params.beta * std::fabs(m_speed);
    m_value += lowPassFactor(cutoff, step) * (value - m_value);
    m_time = seconds;
    return m_value;
}

}  // namespace smoothing
