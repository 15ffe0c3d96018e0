#pragma once

// Per-frame easing of an applied value toward a target that changes only at
// tracker polls, so the view moves on every drawn frame instead of in steps.
namespace smoothing {

// One frame of dt seconds of exponential approach with time constant `tau`
// seconds: the remaining distance shrinks by exp(-dt / tau). It never passes
// the target; a non-positive dt leaves the value as it is, and a value within
// a hair of the target lands on it, so a still target is reached exactly.
float easeToward(float applied, float target, float dt, float tau);

}  // namespace smoothing
