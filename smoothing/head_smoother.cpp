// Smooth head motion for the three boxes: filtered by corner and size at each poll, carried
// forward to the drawn frame and eased toward on every frame.
#include "smoothing/head_smoother.h"

#include "smoothing/easing.h"

namespace smoothing {

BoxFilter::BoxFilter(const OneEuroParams& params)
    : m_x(params), m_y(params), m_width(params), m_height(params) {}

// The corner, which the view uses, and the size, each a channel of its own:
// a channel never passes its last sample, so the corner cannot pass a stop.
// (A corner worked out from a filtered centre and size can, by half of what
// the size still has to go once the centre is there.)
TrackBox BoxFilter::filter(const TrackBox& box, double seconds) {
    return {static_cast<float>(m_x.filter(box.x, seconds)),
            static_cast<float>(m_y.filter(box.y, seconds)),
            static_cast<float>(m_width.filter(box.w, seconds)),
            static_cast<float>(m_height.filter(box.h, seconds))};
}

TrackBox BoxFilter::predicted(double seconds, const PredictionParams& params) const {
    const auto carried = [&](const OneEuroFilter& f) {
        return static_cast<float>(carryForward(f.value(), f.raw(), f.speed(),
                                               seconds + params.leadSeconds - f.time(), params));
    };
    return {carried(m_x), carried(m_y), carried(m_width), carried(m_height)};
}

void BoxFilter::reset() {
    m_x.reset();
    m_y.reset();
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
