// The One Euro filter on cases whose result can be written down.
#include "smoothing/one_euro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using smoothing::lowPassFactor;
using smoothing::OneEuroFilter;
using smoothing::OneEuroParams;

constexpr double kPoll = 0.1;  // s
constexpr double kTwoPi = 6.283185307179586;
const OneEuroParams kParams{0.1, 30.0, 1.0, 1.0};

double tauOf(double cutoffHz) { return 1.0 / (kTwoPi * cutoffHz); }

TEST(OneEuro, ConstantInputStaysConstant) {
    // Irregular clocks too: the value must not drift by a bit.
    const std::vector<std::vector<double>> clocks = {
        {0.0, 0.1, 0.2, 0.3, 0.4, 0.5},
        {5.0, 5.117, 5.233, 5.35, 5.9, 6.0, 6.0, 6.016},
        {0.25, 1.0, 1.999, 2.5},
    };
    for (const double value : {0.0, 0.4375, -0.3, 1e-7}) {
        for (const std::vector<double>& clock : clocks) {
            OneEuroFilter filter(kParams);
            for (const double t : clock) EXPECT_EQ(filter.filter(value, t), value) << "t " << t;
            EXPECT_EQ(filter.speed(), 0.0);
        }
    }
}

TEST(OneEuro, WithoutBetaItIsTheExponentialAverageOfItsCutoff) {
    // beta 0: alpha = Te / (Te + tau) every poll, so a unit step leaves
    // 1 - (1 - alpha)^n after n polls.
    const OneEuroParams plain{1.0, 0.0, 1.0, 1.0};
    OneEuroFilter filter(plain);
    filter.filter(0.0, 0.0);
    const double alpha = kPoll / (kPoll + tauOf(1.0));
    for (int n = 1; n <= 20; ++n) {
        const double expected = 1.0 - std::pow(1.0 - alpha, n);
        EXPECT_NEAR(filter.filter(1.0, n * kPoll), expected, 1e-12) << "poll " << n;
    }
}

TEST(OneEuro, FirstPollAfterAStepFollowsTheFormulas) {
    OneEuroFilter filter(kParams);
    filter.filter(0.2, 1.0);
    const double step = 0.3;
    const double speed = lowPassFactor(kParams.derivativeCutoff, kPoll) * (step / kPoll);
    const double cutoff = kParams.minCutoff + kParams.beta * speed;
    const double expected = 0.2 + step * kPoll / (kPoll + tauOf(cutoff));
    EXPECT_NEAR(filter.filter(0.5, 1.0 + kPoll), expected, 1e-12);
    EXPECT_NEAR(filter.speed(), speed, 1e-12);
}

TEST(OneEuro, StepConvergesWithoutOvershoot) {
    for (const double jump : {0.4, -0.25, 0.003}) {
        OneEuroFilter filter(kParams);
        filter.filter(0.5, 0.0);
        const double target = 0.5 + jump;
        double previous = 0.5;
        for (int n = 1; n <= 100; ++n) {
            const double value = filter.filter(target, n * kPoll);
            // Monotonic toward the target and never past it.
            EXPECT_GE((value - previous) * jump, 0.0) << "poll " << n;
            EXPECT_LE((value - target) * jump, 0.0) << "poll " << n;
            previous = value;
        }
        // Even a one-pixel step, which the speed barely lifts above the still
        // cutoff, is within 1 % after ten seconds.
        EXPECT_NEAR(previous, target, 0.01 * std::fabs(jump));
    }
}

TEST(OneEuro, RepeatedOrBackwardTimestampsDoNotDivideByZero) {
    OneEuroFilter filter(kParams);
    filter.filter(0.3, 2.0);
    const double moved = filter.filter(0.4, 2.1);
    // The same time again: nothing to learn from, nothing changes.
    EXPECT_EQ(filter.filter(0.9, 2.1), moved);
    EXPECT_TRUE(std::isfinite(filter.speed()));
    // Time going backwards (a restarted clock): the sample starts afresh.
    EXPECT_EQ(filter.filter(0.7, 1.5), 0.7);
    EXPECT_EQ(filter.speed(), 0.0);
    const double next = filter.filter(0.7, 1.6);
    EXPECT_EQ(next, 0.7);
}

TEST(OneEuro, ALongGapBetweenPollsResetsCleanly) {
    struct Case {
        double gap;
        bool resets;
    };
    for (const Case c : {Case{1.5, true}, Case{1.0, false}, Case{0.5, false}, Case{30.0, true}}) {
        OneEuroFilter filter(kParams);
        for (int n = 0; n < 10; ++n) filter.filter(0.1 + 0.02 * n, n * kPoll);
        const double value = filter.filter(0.8, 0.9 + c.gap);
        if (c.resets) {
            EXPECT_EQ(value, 0.8) << "gap " << c.gap;
            EXPECT_EQ(filter.speed(), 0.0);
            // Afterwards it smooths again from there, with no memory of the old speed.
            EXPECT_EQ(filter.filter(0.8, 1.0 + c.gap), 0.8);
        } else {
            EXPECT_LT(value, 0.8) << "gap " << c.gap;
        }
    }
}

// The gap "1.0" above is 0.9 + 1.0 - 0.9, which is a hair under 1 in double;
// here the gap is exactly the reset gap, and only a longer one resets.
TEST(OneEuro, AGapOfExactlyTheResetGapDoesNotReset) {
    ASSERT_EQ(kParams.resetGap, 1.0);
    for (const double then : {3.0, std::nextafter(3.0, 4.0)}) {
        OneEuroFilter filter(kParams);
        filter.filter(0.1, 1.0);
        filter.filter(0.1, 2.0);
        const double value = filter.filter(0.8, then);
        if (then - 2.0 == kParams.resetGap) {
            EXPECT_LT(value, 0.8) << "a gap of exactly resetGap still smooths";
        } else {
            EXPECT_EQ(value, 0.8) << "a longer one starts afresh";
        }
    }
}

TEST(OneEuro, ResetLetsTheNextSamplePassThrough) {
    OneEuroFilter filter(kParams);
    filter.filter(0.1, 0.0);
    filter.filter(0.2, 0.1);
    filter.reset();
    EXPECT_FALSE(filter.started());
    EXPECT_EQ(filter.filter(0.6, 0.2), 0.6);
}

TEST(LowPassFactor, ZeroAndNegativeStepsGiveZero) {
    EXPECT_EQ(lowPassFactor(1.0, 0.0), 0.0);
    EXPECT_EQ(lowPassFactor(1.0, -0.1), 0.0);
    EXPECT_NEAR(lowPassFactor(1.0, tauOf(1.0)), 0.5, 1e-15);
}

}  // namespace
