// The head smoother: which boxes feed which filter, and what the view gets.
#include "smoothing/head_smoother.h"

#include <gtest/gtest.h>

namespace {

using smoothing::HeadBoxes;
using smoothing::HeadSmoother;

constexpr double kPoll = 0.1;

HeadBoxes boxesAt(float x) {
    const TrackBox cyan{x, 0.4f, 0.125f, 0.16666667f};
    const TrackBox red{x + 0.4f, 0.41f, 0.13125f, 0.175f};
    // As the tracker derives it: from cyan's left edge to red's right edge.
    const TrackBox glasses{x + 0.0625f, 0.40583f, 0.53125f, 0.18583f};
    return {glasses, cyan, red};
}

void expectBoxEq(const TrackBox& seen, const TrackBox& expected, const char* what) {
    EXPECT_EQ(seen.x, expected.x) << what;
    EXPECT_EQ(seen.y, expected.y) << what;
    EXPECT_EQ(seen.w, expected.w) << what;
    EXPECT_EQ(seen.h, expected.h) << what;
}

TEST(HeadSmoother, RestartTakesTheBoxesForBothFilteredAndApplied) {
    HeadSmoother smoother;
    const HeadBoxes start = boxesAt(0.2f);
    smoother.restart(start);
    expectBoxEq(smoother.filtered().cyan, start.cyan, "filtered cyan");
    smoother.ease(1.0f / 60.0f);
    expectBoxEq(smoother.applied().red, start.red, "applied red");
    expectBoxEq(smoother.applied().glasses, start.glasses, "applied glasses");
}

void expectBoxNear(const TrackBox& seen, const TrackBox& expected, float tolerance,
                   const char* what) {
    EXPECT_NEAR(seen.x, expected.x, tolerance) << what;
    EXPECT_NEAR(seen.y, expected.y, tolerance) << what;
    EXPECT_NEAR(seen.w, expected.w, tolerance) << what;
    EXPECT_NEAR(seen.h, expected.h, tolerance) << what;
}

TEST(HeadSmoother, BoxesThatStopChangingAreReachedAndTheViewLandsOnThem) {
    // Including a glasses box of negative width (red left of cyan).
    HeadBoxes still = boxesAt(0.3f);
    still.glasses.w = -0.27f;
    HeadSmoother smoother;
    smoother.restart({});
    for (int n = 0; n < 20; ++n) smoother.track(boxesAt(0.1f + 0.01f * n), true, true, n * kPoll);
    // Ten seconds still: within a hundredth of a camera pixel.
    constexpr float kHundredthPixel = 0.01f / 320;
    for (int n = 20; n < 120; ++n) smoother.track(still, true, true, n * kPoll);
    expectBoxNear(smoother.filtered().glasses, still.glasses, kHundredthPixel, "glasses");
    expectBoxNear(smoother.filtered().cyan, still.cyan, kHundredthPixel, "cyan");
    expectBoxNear(smoother.filtered().red, still.red, kHundredthPixel, "red");
    // Between polls the eased boxes land exactly on the filtered ones.
    for (int frame = 0; frame < 60; ++frame) smoother.ease(1.0f / 60.0f);
    expectBoxEq(smoother.applied().glasses, smoother.filtered().glasses, "applied glasses");
    expectBoxEq(smoother.applied().cyan, smoother.filtered().cyan, "applied cyan");
    expectBoxEq(smoother.applied().red, smoother.filtered().red, "applied red");
}

TEST(HeadSmoother, ALensNotFoundDoesNotFeedItsFilter) {
    struct Case {
        bool cyanFound, redFound;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        HeadSmoother smoother;
        const HeadBoxes first = boxesAt(0.2f);
        smoother.restart(first);
        smoother.track(first, true, true, 0.0);
        // The poll's boxes move; those of a lens not found are stale values
        // that must not pull the filter.
        const HeadBoxes moved = boxesAt(0.25f);
        for (int n = 1; n < 30; ++n) smoother.track(moved, c.cyanFound, c.redFound, n * kPoll);
        EXPECT_EQ(smoother.filtered().cyan.x == first.cyan.x, !c.cyanFound);
        EXPECT_EQ(smoother.filtered().red.x == first.red.x, !c.redFound);
        EXPECT_EQ(smoother.filtered().glasses.x == first.glasses.x, !c.cyanFound && !c.redFound);
    }
}

TEST(HeadSmoother, FilterWorksOnCentreAndSizeNotCorner) {
    // The square grows and shrinks about a fixed centre: its corner jitters,
    // but the centre stays, and the smoothed corner sits near the mean one.
    HeadSmoother smoother;
    smoother.restart({});
    TrackBox lens{0.4f, 0.4f, 0.1f, 0.1f};
    for (int n = 0; n < 100; ++n) {
        const float grow = (n % 2 == 0) ? 0.01f : -0.01f;
        TrackBox box{lens.x - grow / 2, lens.y - grow / 2, lens.w + grow, lens.h + grow};
        smoother.track({box, box, box}, true, true, n * kPoll);
        const TrackBox& f = smoother.filtered().cyan;
        EXPECT_NEAR(f.x + f.w / 2, lens.x + lens.w / 2, 1e-6f) << "poll " << n;
    }
    EXPECT_NEAR(smoother.filtered().cyan.x, lens.x, 0.002f);
}

TEST(HeadSmoother, SettleAppliesTheFilteredBoxesAtOnce) {
    HeadSmoother smoother;
    smoother.restart(boxesAt(0.1f));
    smoother.track(boxesAt(0.1f), true, true, 0.0);
    smoother.track(boxesAt(0.3f), true, true, kPoll);
    EXPECT_NE(smoother.applied().cyan.x, smoother.filtered().cyan.x);
    smoother.settle();
    expectBoxEq(smoother.applied().cyan, smoother.filtered().cyan, "cyan");
    expectBoxEq(smoother.applied().glasses, smoother.filtered().glasses, "glasses");
}

}  // namespace
