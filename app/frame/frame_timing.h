#pragma once

#include <iosfwd>

#include "app/frame/frame_clock.h"

// The frame driver's timing rules, free of GL so they can be checked directly.

// How often the frames-per-second line is written.
constexpr Millis kFpsIntervalMillis = 5000;
// The frames-per-second figure divides the frame count by the interval in seconds.
constexpr float kFpsIntervalSeconds = 5.0f;
// How fast the model turns when animated.
constexpr float kAnimationDegreesPerSecond = 10.0f;
constexpr float kFullTurnDegrees = 360.0f;

// Seconds from the previous frame to this one.
float frame_step_seconds(Millis now, Millis lastTime);

// Writes "fps: <frames / 5>" once now is strictly past the deadline, then starts
// the next window at now. Returns whether the line was written.
bool report_fps(Millis now, int& frames, Millis& nextFpsTime, std::ostream& out);

// Counts the frame, takes its time step (moving lastTime to now) and writes the
// fps line when due. Returns the time step in seconds.
float begin_frame(Millis now, Millis& lastTime, int& frames, Millis& nextFpsTime,
                  std::ostream& out);

// One smoothing step of value towards target at rate per second. The factor
// rate x dt is capped at 1: a slow frame lands on the target instead of
// overshooting it, which at rate 10 and steps over 0.2 s would diverge.
float smooth_toward(float value, float target, float rate, float dt);

// The animation angle after a step of dt seconds, kept in [0, 360) so that it
// keeps its precision however long the viewer runs.
float advance_angle(float angle, float dt, bool animate);
