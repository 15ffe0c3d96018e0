// Per-frame easing: closed form, no overshoot, and the lag it adds.
#include "smoothing/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "smoothing/head_smoother.h"

namespace {

using smoothing::easeToward;

constexpr float kFrame = 1.0f / 60.0f;

TEST(Easing, OneFrameCoversOneMinusExpOfTheDistance) {
    const float tau = 0.025f;
    const float eased = easeToward(0.2f, 0.6f, kFrame, tau);
    EXPECT_NEAR(eased, 0.2f + 0.4f * (1.0f - std::exp(-kFrame / tau)), 1e-6f);
}

TEST(Easing, NeverPassesTheTargetAndLandsOnIt) {
    struct Case {
        float from, to, dt;
    };
    const Case cases[] = {{0.0f, 1.0f, kFrame},
                          {0.9f, -0.4f, kFrame},
                          {0.5f, 0.5000001f, kFrame},
                          {0.1f, 0.7f, 10.0f},
                          {0.3f, 0.2f, 0.001f}};
    for (const Case& c : cases) {
        float value = c.from;
        for (int frame = 0; frame < 400 && value != c.to; ++frame) {
            const float next = easeToward(value, c.to, c.dt, 0.025f);
            EXPECT_LE(std::fabs(c.to - next), std::fabs(c.to - value));
            EXPECT_GE((next - value) * (c.to - c.from), 0.0f);
            value = next;
        }
        EXPECT_EQ(value, c.to) << c.from << " -> " << c.to;
    }
}

// Over a step far longer than the time constant the factor is 1 in float, and
// applied + (target - applied) rounds past the target for these pairs, one
// rising and one falling: a single step must still land on the target.
TEST(Easing, ALongStepLandsOnTheTargetFromEitherSide) {
    struct Case {
        float from, to;
    };
    for (const Case& c : {Case{-0.206465065f, 0.871078134f}, Case{0.756234884f, -0.540845573f}}) {
        ASSERT_NE(c.from + (c.to - c.from), c.to) << "the pair no longer rounds past";
        EXPECT_EQ(easeToward(c.from, c.to, 10.0f, 0.025f), c.to) << c.from << " -> " << c.to;
    }
}

TEST(Easing, NoTimeOrNoTargetChangeLeavesTheValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(easeToward(0.3f, 0.7f, 0.0f, 0.025f), 0.3f);
    EXPECT_EQ(easeToward(0.3f, 0.7f, -kFrame, 0.025f), 0.3f);
    EXPECT_EQ(easeToward(0.3f, 0.7f, nan, 0.025f), 0.3f);
    EXPECT_EQ(easeToward(0.3f, 0.3f, kFrame, 0.025f), 0.3f);
    // No time constant: no easing at all.
    EXPECT_EQ(easeToward(0.3f, 0.7f, kFrame, 0.0f), 0.7f);
}

// A target that moves at constant speed but is only updated every 100 ms, as
// the filter's output is, eased at 60 Hz with the default time constant: the
// eased value trails the held target by less than one poll interval.
TEST(Easing, DefaultAddsLessThanOnePollOfLag) {
    const float tau = smoothing::SmoothingParams().easeSeconds;
    constexpr double kSpeed = 0.3;  // image widths per second
    constexpr int kFramesPerPoll = 6;
    float target = 0.0f, eased = 0.0f;
    double heldSum = 0.0, easedSum = 0.0;
    int counted = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const double t = frame * double(kFrame);
        if (frame % kFramesPerPoll == 0) target = static_cast<float>(kSpeed * t);
        eased = easeToward(eased, target, kFrame, tau);
        if (frame >= 60) {
            heldSum += kSpeed * t - target;
            easedSum += kSpeed * t - eased;
            ++counted;
        }
    }
    const double addedLagSeconds = (easedSum - heldSum) / counted / kSpeed;
    EXPECT_GT(addedLagSeconds, 0.0);
    EXPECT_LT(addedLagSeconds, 0.1);
}

}  // namespace
