// Carrying a filtered position forward to the shown frame with the filter's speed: none of it
// for a still head, and capped so that a stop is not overshot.
#include "smoothing/prediction.h"

#include <algorithm>
#include <cmath>

namespace smoothing {

double carryForward(double filtered, double raw, double speed, double horizon,
                    const PredictionParams& params) {
    if (!(horizon > 0.0)) return filtered;
    const double span = params.movingSpeed - params.stillSpeed;
    const double share = span > 0.0
                             ? std::clamp((std::fabs(speed) - params.stillSpeed) / span, 0.0, 1.0)
                             : (std::fabs(speed) >= params.movingSpeed ? 1.0 : 0.0);
    const double carry = speed * horizon * share;
    const double lead = raw - filtered;
    if (carry * lead <= 0.0) return filtered;
    const double limit = params.carryShare * std::fabs(lead);
    return filtered + std::copysign(std::min(std::fabs(carry), limit), carry);
}

}  // namespace smoothing
