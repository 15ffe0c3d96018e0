// Carrying the filtered value forward: how far, which way, and when not at all.
#include "smoothing/prediction.h"

#include <gtest/gtest.h>

namespace {

using smoothing::carryForward;
using smoothing::PredictionParams;

// Checks carryForward against results worked out by hand. Each table row supplies a filtered
// value, a raw sample, a speed and a horizon, and the loop compares the outcome within 1e-12,
// naming the row on failure.
const PredictionParams kParams{0.0, 0.02, 0.1, 1.5};

TEST(CarryForward, Table) {
    struct Case {
        const char* what;
        double filtered, raw, speed, horizon, expected;
    };
    // Half way row: 0.06 is midway between 0.02 and 0.1, so 0.5 x 0.06 x 0.5 adds 0.015. Capped
    // row: 0.3 x 0.05 = 0.015 exceeds 1.5 x 0.004, so only 0.006 is added.
    const Case cases[] = {
        {"moving: speed x horizon", 0.5, 0.52, 0.3, 0.05, 0.515},
        {"moving left", 0.5, 0.48, -0.3, 0.05, 0.485},
        {"no horizon", 0.5, 0.52, 0.3, 0.0, 0.5},
        {"a horizon in the past", 0.5, 0.52, 0.3, -0.05, 0.5},
        {"a still head's speed", 0.5, 0.52, 0.019, 0.05, 0.5},
        {"half way from still to moving: half the speed", 0.5, 0.52, 0.06, 0.5, 0.515},
        {"the samples lie the other way", 0.5, 0.49, 0.3, 0.05, 0.5},
        {"on the samples: nothing to carry", 0.5, 0.5, 0.3, 0.05, 0.5},
        {"at most 1.5 x how far the samples lead", 0.5, 0.504, 0.3, 0.05, 0.506},
        {"the same to the left", 0.5, 0.496, -0.3, 0.05, 0.494},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(carryForward(c.filtered, c.raw, c.speed, c.horizon, kParams), c.expected, 1e-12)
            << c.what;
    }
}

}  // namespace
