// Smooth head motion for the three boxes: filtered by centre and size at each poll, carried
// forward to the drawn frame and eased toward on every frame.
#include "smoothing/head_smoother.h"

#include "smoothing/easing.h"

namespace smoothing {

BoxFilter::BoxFilter(const OneEuroParams& params)
    : m_centreX(params), m_centreY(params), m_width(params), m_height(params) {}

// Centre and size, not corner: the corner moves when only the size jitters.
// Computed in double, so taking the box apart and back adds no rounding of its own.
TrackBox BoxFilter::filter(const TrackBox& box, double seconds) {
    const double w = m_width.filter(box.w, seconds);
    const double h = m_height.filter(box.h, seconds);
    const double centreX = m_centreX.filter(box.x + 0.5 * double(box.w), seconds);
    const double centreY = m_centreY.filter(box.y + 0.5 * double(box.h), seconds);
    return {static_cast<float>(centreX - 0.5 * w), static_cast<float>(centreY - 0.5 * h),
            static_cast<float>(w), static_cast<float>(h)};
}

TrackBox BoxFilter::predicted(double seconds, const PredictionParams& params) const {
    const auto carried = [&](const OneEuroFilter& f) {
        return carryForward(f.value(), f.raw(), f.speed(), seconds + params.leadSeconds - f.time(),
                            params);
    };
    const double w = carried(m_width), h = carried(m_height);
    const double centreX = carried(m_centreX), centreY = carried(m_centreY);
    return {static_cast<float>(centreX - 0.5 * w), static_cast<float>(centreY - 0.5 * h),
            static_cast<float>(w), static_cast<float>(h)};
}

void BoxFilter::reset() {
    m_centreX.reset();
    m_centreY.reset();
    m_width.reset();
    m_height.reset();
}

HeadSmoother::HeadSmoother(const SmoothingParams& params)
    : m_params(params), m_glasses(params.filter), m_cyan(params.filter), m_red(params.filter) {}

void HeadSmoother::restart(const HeadBoxes& boxes) {
    m_glasses.reset();
    m_cyan.reset();
    m_red.reset();
    m_filtered = boxes;
    m_applied = boxes;
}

void HeadSmoother::track(const HeadBoxes& raw, bool cyanFound, bool redFound, double seconds) {
    m_settled = false;
    if (cyanFound) m_filtered.cyan = m_cyan.filter(raw.cyan, seconds);
    if (redFound) m_filtered.red = m_red.filter(raw.red, seconds);
    if (cyanFound || redFound) m_filtered.glasses = m_glasses.filter(raw.glasses, seconds);
}

namespace {
void easeBox(TrackBox& applied, const TrackBox& target, float dt, float tau) {
    applied.x = easeToward(applied.x, target.x, dt, tau);
    applied.y = easeToward(applied.y, target.y, dt, tau);
    applied.w = easeToward(applied.w, target.w, dt, tau);
    applied.h = easeToward(applied.h, target.h, dt, tau);
}
}  // namespace

void HeadSmoother::easeToward(const HeadBoxes& target, float dt) {
    easeBox(m_applied.glasses, target.glasses, dt, m_params.easeSeconds);
    easeBox(m_applied.cyan, target.cyan, dt, m_params.easeSeconds);
    easeBox(m_applied.red, target.red, dt, m_params.easeSeconds);
}

void HeadSmoother::ease(float dt) { easeToward(m_filtered, dt); }

void HeadSmoother::ease(float dt, double drawSeconds) {
    if (m_settled) return ease(dt);
    const PredictionParams& p = m_params.prediction;
    // A filter restarted but not fed yet has no sample to carry forward from.
    const auto carried = [&](const BoxFilter& filter, const TrackBox& filtered) {
        return filter.started() ? filter.predicted(drawSeconds, p) : filtered;
    };
    easeToward({carried(m_glasses, m_filtered.glasses), carried(m_cyan, m_filtered.cyan),
                carried(m_red, m_filtered.red)},
               dt);
}

}  // namespace smoothing
