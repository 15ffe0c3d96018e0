#pragma once

#include "camera/eye_geometry.h"
#include "camera/vec3.h"

// The window view's two eyes, kept from frame to frame: a lens that is not
// found keeps its eye where it was, and until both lenses have been seen
// together the eyes rest in front of the screen's centre.

struct EyePair {
    Vec3 left;   // behind the red lens
    Vec3 right;  // behind the cyan lens
};

// Where a viewer sits at a desk when nothing says otherwise, mm from the screen.
constexpr float kRestingEyeDepthMm = 600.0f;
// Depths outside these are a misread pair, not a head: nearer than 10 cm the
// eyes cannot focus on the screen, farther than 10 m the lenses span a pixel.
constexpr float kNearestEyeDepthMm = 100.0f;
constexpr float kFarthestEyeDepthMm = 10000.0f;

EyePair restingEyes(float ipdMm);

class TrackedEyes {
  public:
    explicit TrackedEyes(float ipdMm = 63.0f);

    // One frame's lens centres and whether the last poll found each lens.
    void update(const WebcamModel& webcam, ImagePoint red, bool redFound, ImagePoint cyan,
                bool cyanFound);
    // Back to rest, as before the first pair (a new eye separation, say).
    void reset(float ipdMm);

    EyePair eyes() const { return m_eyes; }
    float ipd() const { return m_ipd; }

  private:
    float m_ipd;
    EyePair m_eyes;
    float m_depth = kRestingEyeDepthMm;
    bool m_pairSeen = false;
};
