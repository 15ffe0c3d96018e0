#pragma once

#include "realcamera/search/track_box.h"
#include "smoothing/one_euro.h"
#include "smoothing/prediction.h"

// Smooth head motion: at each tracker poll an adaptive low-pass filter runs on
// the three tracked boxes, once by corner and size (the classic view moves by
// the corners) and once by centre and size (the window view looks from the
// lens centres); at each drawn frame the boxes the views use ease from where
// they were toward the filtered ones.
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

// The point of a box its filter follows, with its size: a filtered channel never passes its
// last sample, so that point cannot pass a stop; another point of the box, worked out from it
// and the filtered size, can (and wanders while the box grows about it).
enum class Anchor { Corner, Centre };

// Four filters: the anchor's x and y, width, height (the glasses box may
// have a negative width; the filter does not mind).
class BoxFilter {
  public:
    explicit BoxFilter(const OneEuroParams& params, Anchor anchor = Anchor::Corner);
    TrackBox filter(const TrackBox& box, double seconds);
    // The filtered box carried forward to `seconds` (see carryForward); the
    // last filtered box before any sample.
    TrackBox predicted(double seconds, const PredictionParams& params) const;
    void reset();
    bool started() const { return m_width.started(); }

  private:
    float m_share;  // of the size from the corner to the anchor: 0 or one half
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
    void settle();

    // Filtered by corner and size: what the classic view uses.
    const HeadBoxes& filtered() const { return m_byCorner.filtered; }
    const HeadBoxes& applied() const { return m_byCorner.applied; }
    // Filtered by centre and size: what the window view uses (the lens centres).
    const HeadBoxes& filteredByCentre() const { return m_byCentre.filtered; }
    const HeadBoxes& appliedByCentre() const { return m_byCentre.applied; }
    const SmoothingParams& params() const { return m_params; }

  private:
    // The three boxes' filters for one anchor, and what they gave.
    struct Track {
        Track(const OneEuroParams& params, Anchor anchor);
        BoxFilter glasses, cyan, red;
        HeadBoxes filtered, applied;
        float share;  // as BoxFilter's
    };
    SmoothingParams m_params;
    Track m_byCorner, m_byCentre;
    bool m_settled = false;
    void easeToward(Track& track, const HeadBoxes& target, float dt);
};

}  // namespace smoothing
