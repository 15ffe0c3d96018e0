// Easing an applied value toward its target on every drawn frame.
#include "smoothing/easing.h"

#include <cmath>

namespace smoothing {

namespace {
// A millionth of the image: far below a camera pixel, far above float noise.
constexpr float kLandingDistance = 1e-6f;
}  // namespace

float easeToward(float applied, float target, float dt, float tau) {
    if (!(dt > 0.0f)) return applied;
    const float distance = target - applied;
    if (std::fabs(distance) <= kLandingDistance || !(tau > 0.0f)) return target;
    const float eased = applied + distance * (1.0f - std::exp(-dt / tau));
    // Rounding must not carry the value past the target.
    if ((distance > 0.0f && eased > target) || (distance < 0.0f && eased < target)) return target;
    return eased;
}

}  // namespace smoothing
