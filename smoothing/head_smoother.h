#pragma once

#include "realcamera/search/track_box.h"
#include "smoothing/one_euro.h"
#include "smoothing/prediction.h"

// Smooth head motion: at each tracker poll an adaptive low-pass filter runs on
// the corner and size of the three tracked boxes; at each drawn frame the
// boxes the view uses ease from where they were toward the filtered ones.
namespace smoothing {

// Defaults for boxes normalised to the image and a 30 fps camera tracked at
// every frame, chosen with bench/smoothing_bench: a still head's jitter drops
// below a fifth, a head moving at 0.3 image widths per second trails by under
// 30 ms, and a jump is not overshot.
struct SmoothingParams {
    OneEuroParams filter{
        0.03,  // minCutoff, Hz: a still head is averaged over several seconds
        15.0,  // beta, Hz per image width/s: at 0.3 widths/s the cutoff is about 4.5 Hz
        0.5,   // derivativeCutoff, Hz: single noisy polls hardly raise the cutoff
        1.0,   // resetGap, s: after ten polls without a lens the head may be anywhere
    };
    float easeSeconds = 0.01f;  // easing time constant: adds 10 ms, a third of a camera frame
    PredictionParams prediction{
        kDefaultLeadMillis / 1000.0,  // leadSeconds
        0.02,  // stillSpeed, image widths/s: a still head's speed estimate stays below this
        0.1,   // movingSpeed, image widths/s: a slow head movement already counts in full
        1.0,   // carryShare: never past the last sample, so a stop is not overshot
    };
};

struct HeadBoxes {
    TrackBox glasses, cyan, red;
};

// Four filters: the corner's x and y, width, height (the glasses box may
// have a negative width; the filter does not mind).
class BoxFilter {
  public:
    explicit BoxFilter(const OneEuroParams& params);
    TrackBox filter(const TrackBox& box, double seconds);
    // The filtered box carried forward to `seconds` (see carryForward); the
    // last filtered box before any sample.
    TrackBox predicted(double seconds, const PredictionParams& params) const;
    void reset();
    bool started() const { return m_width.started(); }

  private:
    OneEuroFilter m_x, m_y, m_width, m_height;
};

class HeadSmoother {
  public:
    explicit HeadSmoother(const SmoothingParams& params = SmoothingParams());

    // Starts over from these boxes: filtered and applied both take them, and
    // the filters forget their history.
    void restart(const HeadBoxes& boxes);

    // One poll's boxes at `seconds`. A lens that was not found does not feed
    // its filter; the glasses box, derived from both lenses, is fed when
    // either lens was found.
    void track(const HeadBoxes& raw, bool cyanFound, bool redFound, double seconds);

    // One drawn frame of dt seconds: the applied boxes ease toward the filtered ones.
    void ease(float dt);
    // The same toward the filtered boxes carried forward to drawSeconds plus
    // the lead, on the clock of the samples' times.
    void ease(float dt, double drawSeconds);

    void setLeadSeconds(double seconds) { m_params.prediction.leadSeconds = seconds; }

    // The applied boxes jump to the filtered ones (calibration: no easing
    // across it), and stay there, not carried forward, until the next sample.
    void settle() {
        m_applied = m_filtered;
        m_settled = true;
    }

    const HeadBoxes& filtered() const { return m_filtered; }
    const HeadBoxes& applied() const { return m_applied; }
    const SmoothingParams& params() const { return m_params; }

  private:
    SmoothingParams m_params;
    BoxFilter m_glasses, m_cyan, m_red;
    HeadBoxes m_filtered, m_applied;
    bool m_settled = false;
    void easeToward(const HeadBoxes& target, float dt);
};

}  // namespace smoothing
