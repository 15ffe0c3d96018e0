// Smooth head motion for the three boxes: filtered by corner and size and by centre and size at
// each poll, carried forward to the drawn frame and eased toward on every frame.
#include "smoothing/head_smoother.h"

#include <initializer_list>

#include "smoothing/easing.h"

namespace smoothing {

namespace {

constexpr float shareOf(Anchor anchor) { return anchor == Anchor::Centre ? 0.5f : 0.0f; }

// A box from its anchor at (x, y) and its size.
TrackBox fromAnchor(float x, float y, float w, float h, float share) {
    return {x - share * w, y - share * h, w, h};
}

}  // namespace

BoxFilter::BoxFilter(const OneEuroParams& params, Anchor anchor)
    : m_share(shareOf(anchor)), m_x(params), m_y(params), m_width(params), m_height(params) {}

TrackBox BoxFilter::filter(const TrackBox& box, double seconds) {
    return fromAnchor(static_cast<float>(m_x.filter(box.x + m_share * box.w, seconds)),
                      static_cast<float>(m_y.filter(box.y + m_share * box.h, seconds)),
                      static_cast<float>(m_width.filter(box.w, seconds)),
                      static_cast<float>(m_height.filter(box.h, seconds)), m_share);
}

TrackBox BoxFilter::predicted(double seconds, const PredictionParams& params) const {
    const auto carried = [&](const OneEuroFilter& f) {
        return static_cast<float>(carryForward(f.value(), f.raw(), f.speed(),
                                               seconds + params.leadSeconds - f.time(), params));
    };
    return fromAnchor(carried(m_x), carried(m_y), carried(m_width), carried(m_height), m_share);
}

void BoxFilter::reset() {
    m_x.reset();
    m_y.reset();
    m_width.reset();
    m_height.reset();
}

HeadSmoother::Track::Track(const OneEuroParams& params, Anchor anchor)
    : glasses(params, anchor), cyan(params, anchor), red(params, anchor), share(shareOf(anchor)) {}

HeadSmoother::HeadSmoother(const SmoothingParams& params)
    : m_params(params),
      m_byCorner(params.filter, Anchor::Corner),
      m_byCentre(params.filter, Anchor::Centre) {}

void HeadSmoother::restart(const HeadBoxes& boxes) {
    for (Track* track : {&m_byCorner, &m_byCentre}) {
        track->glasses.reset();
        track->cyan.reset();
        track->red.reset();
        track->filtered = boxes;
        track->applied = boxes;
    }
}

void HeadSmoother::track(const HeadBoxes& raw, bool cyanFound, bool redFound, double seconds) {
    m_settled = false;
    for (Track* track : {&m_byCorner, &m_byCentre}) {
        if (cyanFound) track->filtered.cyan = track->cyan.filter(raw.cyan, seconds);
        if (redFound) track->filtered.red = track->red.filter(raw.red, seconds);
        if (cyanFound || redFound) {
            track->filtered.glasses = track->glasses.filter(raw.glasses, seconds);
        }
    }
}

void HeadSmoother::settle() {
    m_byCorner.applied = m_byCorner.filtered;
    m_byCentre.applied = m_byCentre.filtered;
    m_settled = true;
}

namespace {
// Eased by anchor and size, so that the anchor, like the filtered one, never passes its target.
void easeBox(TrackBox& applied, const TrackBox& target, float dt, float tau, float share) {
    const float x = easeToward(applied.x + share * applied.w, target.x + share * target.w, dt, tau);
    const float y = easeToward(applied.y + share * applied.h, target.y + share * target.h, dt, tau);
    const float w = easeToward(applied.w, target.w, dt, tau);
    const float h = easeToward(applied.h, target.h, dt, tau);
    applied = fromAnchor(x, y, w, h, share);
}
}  // namespace

void HeadSmoother::easeToward(Track& track, const HeadBoxes& target, float dt) {
    const float tau = m_params.easeSeconds;
    easeBox(track.applied.glasses, target.glasses, dt, tau, track.share);
    easeBox(track.applied.cyan, target.cyan, dt, tau, track.share);
    easeBox(track.applied.red, target.red, dt, tau, track.share);
}

void HeadSmoother::ease(float dt) {
    easeToward(m_byCorner, m_byCorner.filtered, dt);
    easeToward(m_byCentre, m_byCentre.filtered, dt);
}

void HeadSmoother::ease(float dt, double drawSeconds) {
    if (m_settled) return ease(dt);
    const PredictionParams& p = m_params.prediction;
    // A filter restarted but not fed yet has no sample to carry forward from.
    const auto carried = [&](const BoxFilter& filter, const TrackBox& filtered) {
        return filter.started() ? filter.predicted(drawSeconds, p) : filtered;
    };
    for (Track* track : {&m_byCorner, &m_byCentre}) {
        easeToward(
            *track,
            {carried(track->glasses, track->filtered.glasses),
             carried(track->cyan, track->filtered.cyan), carried(track->red, track->filtered.red)},
            dt);
    }
}

}  // namespace smoothing
