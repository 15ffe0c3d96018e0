// The frame driver's timing rules, free of GL: the time step, the fps line, smoothing toward the
// view targets and the animation angle.
#include "app/frame/frame_timing.h"

#include <cmath>
#include <ostream>

float frame_step_seconds(Millis now, Millis lastTime) { return toSeconds(now - lastTime); }

bool report_fps(Millis now, int& frames, Millis& nextFpsTime, std::ostream& out) {
    if (now <= nextFpsTime) return false;
    const float perSecond = static_cast<float>(frames) / kFpsIntervalSeconds;
    out << "fps: " << static_cast<double>(perSecond) << "\n";
    frames = 0;
    nextFpsTime = now + kFpsIntervalMillis;
    return true;
}

float begin_frame(Millis now, Millis& lastTime, int& frames, Millis& nextFpsTime,
                  std::ostream& out) {
    ++frames;
    const float dt = frame_step_seconds(now, lastTime);
    lastTime = now;
    report_fps(now, frames, nextFpsTime, out);
    return dt;
}

float smooth_toward(float value, float target, float rate, float dt) {
    if (rate * dt > 1.0f) return target;
    return value + (target - value) * rate * dt;
}

float advance_angle(float angle, float dt, bool animate) {
    if (!animate) return angle;
    float next = std::fmod(angle + dt * kAnimationDegreesPerSecond, kFullTurnDegrees);
    if (next < 0.0f) next += kFullTurnDegrees;
    // A tiny negative remainder can round up to a full turn.
    if (next >= kFullTurnDegrees) next = 0.0f;
    return next;
}
