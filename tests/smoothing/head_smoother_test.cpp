// The head smoother: which boxes feed which filter, and what the view gets.
#include "smoothing/head_smoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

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

TEST(HeadSmoother, ASizeThatJittersAboutAFixedCentreLeavesTheCornerCalm) {
    // The square grows and shrinks about a fixed centre: its corner jumps by
    // 0.01 at every poll, the smoothed corner sits near the mean one and
    // moves far less.
    constexpr float kGrow = 0.01f;
    HeadSmoother smoother;
    smoother.restart({});
    const TrackBox lens{0.4f, 0.4f, 0.1f, 0.1f};
    float lowest = 1.0f, highest = 0.0f;
    for (int n = 0; n < 100; ++n) {
        const float grow = (n % 2 == 0) ? kGrow : -kGrow;
        const TrackBox box{lens.x - grow / 2, lens.y - grow / 2, lens.w + grow, lens.h + grow};
        smoother.track({box, box, box}, true, true, n * kPoll);
        if (n < 50) continue;  // the second half: the filter has settled
        lowest = std::min(lowest, smoother.filtered().cyan.x);
        highest = std::max(highest, smoother.filtered().cyan.x);
    }
    EXPECT_NEAR(smoother.filtered().cyan.x, lens.x, 0.002f);
    EXPECT_LT(highest - lowest, kGrow / 5) << "the corner jitters with the size";
}

// A head that moves down and stops, its lens box larger once it stands (as
// the search finds it nearer): the view's corner must come to the stop
// without passing it, though the filtered size is still short of the
// sample's when the centre is there.
TEST(HeadSmoother, ACornerDoesNotPassItsStopWhileTheSizeCatchesUp) {
    constexpr double kCameraPeriod = 1.0 / 30;
    constexpr float kDrawStep = 1.0f / 60;
    constexpr float kMovingSide = 0.10f, kStillSide = 0.12f;
    const auto box = [](float centreY, float side) {
        return TrackBox{0.5f - side / 2, centreY - side / 2, side, side};
    };
    const TrackBox still = box(0.5f, kStillSide);
    const float stillCorner = 0.5f - kStillSide / 2;  // 0.44, where the corner stops
    HeadSmoother smoother;
    smoother.restart({});
    float worstPast = 0.0f;
    for (int frame = 0; frame < 180; ++frame) {  // three seconds drawn at 60 Hz
        const double now = frame * double(kDrawStep);
        if (frame % 2 == 0) {
            const int sample = frame / 2;
            const TrackBox lens = sample < 10 ? box(0.3f + 0.02f * sample, kMovingSide) : still;
            smoother.track({lens, lens, lens}, true, true, sample * kCameraPeriod);
        }
        smoother.ease(kDrawStep, now);
        worstPast = std::max({worstPast, smoother.applied().red.y - stillCorner,
                              smoother.filtered().red.y - stillCorner});
    }
    EXPECT_LE(worstPast, 1e-6f) << "the corner went past its stop";
    EXPECT_NEAR(smoother.applied().red.y, still.y, 0.01f) << "it does come to the stop";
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

// Switching smoothing off and on within a second: every lens starts over
// from the boxes of the restart, none drifts from the history before it.
TEST(HeadSmoother, RestartForgetsTheHistoryOfEveryBox) {
    HeadSmoother smoother;
    smoother.restart(boxesAt(0.1f));
    for (int n = 0; n < 5; ++n) smoother.track(boxesAt(0.1f + 0.02f * n), true, true, n * kPoll);
    const HeadBoxes back = boxesAt(0.6f);
    smoother.restart(back);
    for (int n = 5; n < 8; ++n) smoother.track(back, true, true, n * kPoll);
    expectBoxEq(smoother.filtered().glasses, back.glasses, "glasses");
    expectBoxEq(smoother.filtered().cyan, back.cyan, "cyan");
    expectBoxEq(smoother.filtered().red, back.red, "red");
}

// The viewer's timing: camera frames at 30 fps, each sample stamped with its
// arrival, drawn at 60 Hz, the view carried forward to each drawn frame.
constexpr double kCamera = 1.0 / 30.0;
constexpr float kDraw = 1.0f / 60.0f;

// Runs `seconds` of the head at x = position(t); returns the applied cyan x
// at each drawn frame, with the time it was drawn.
template <typename Position>
std::vector<std::pair<double, double>> drawn(HeadSmoother& smoother, Position position,
                                             double seconds, bool predict,
                                             std::mt19937* noise = nullptr) {
    std::normal_distribution<double> grain(0.0, 0.002);
    std::vector<std::pair<double, double>> out;
    smoother.restart(boxesAt(float(position(0.0))));
    double nextSample = 0.0;
    for (int frame = 0; frame * double(kDraw) <= seconds; ++frame) {
        const double t = frame * double(kDraw);
        // The newest camera frame arrived by now, as a poll at every frame takes it.
        if (nextSample <= t) {
            const double at = std::floor(t / kCamera) * kCamera;
            const double x = position(at) + (noise ? grain(*noise) : 0.0);
            smoother.track(boxesAt(float(x)), true, true, at);
            nextSample = at + kCamera;
        }
        if (predict) {
            smoother.ease(kDraw, t);
        } else {
            smoother.ease(kDraw);
        }
        out.emplace_back(t, smoother.applied().cyan.x);
    }
    return out;
}

// Mean lag behind the head in seconds, over the last half of a steady sweep.
double meanLag(const std::vector<std::pair<double, double>>& frames, double speed) {
    double sum = 0.0;
    int n = 0;
    for (std::size_t i = frames.size() / 2; i < frames.size(); ++i) {
        sum += (0.1 + speed * frames[i].first - frames[i].second) / speed;
        ++n;
    }
    return sum / n;
}

TEST(HeadSmoother, CarriedForwardTheViewTrailsAMovingHeadLess) {
    constexpr double kSpeed = 0.3;  // image widths per second
    const auto sweep = [](double t) { return 0.1 + kSpeed * t; };
    HeadSmoother plain, predicting;
    const double plainLag = meanLag(drawn(plain, sweep, 1.5, false), kSpeed);
    const double predictedLag = meanLag(drawn(predicting, sweep, 1.5, true), kSpeed);
    EXPECT_GT(plainLag, 0.03);
    EXPECT_LT(predictedLag, 0.03) << "without: " << plainLag;
    EXPECT_GT(predictedLag, -0.005) << "ahead of the head";
}

// A head that jumps and stays: the carried view may pass the stop by at most
// 5 % of the jump, once, and then comes back to it without swinging again.
TEST(HeadSmoother, CarriedForwardAJumpOvershootsLittleAndDoesNotRing) {
    constexpr double kFrom = 0.2, kTo = 0.45, kAt = 0.5;
    constexpr double kRoundingNoise = 1e-5;  // a thirtieth of a camera pixel
    const auto jump = [](double t) { return t < kAt ? kFrom : kTo; };
    for (const double lead : {0.0, 0.015, 0.05}) {
        HeadSmoother smoother;
        smoother.setLeadSeconds(lead);
        const auto frames = drawn(smoother, jump, 2.5, true);
        const double target = boxesAt(float(kTo)).cyan.x;
        double peak = -1.0;
        int crossings = 0;
        double previous = frames.front().second - target;
        for (const auto& frame : frames) {
            const double x = frame.second;
            peak = std::max(peak, x - target);
            // Float rounding of centre and size stirs the last bits; a swing is more.
            if (std::fabs(x - target) < kRoundingNoise) continue;
            if ((x - target) * previous < 0.0) ++crossings;
            previous = x - target;
        }
        EXPECT_LE(peak, 0.05 * (kTo - kFrom)) << "lead " << lead;
        EXPECT_LE(crossings, 1) << "lead " << lead;
        EXPECT_NEAR(frames.back().second, target, 1e-4) << "lead " << lead;
    }
}

// A still head's noise: carrying forward adds next to nothing to the jitter.
TEST(HeadSmoother, CarriedForwardAStillHeadDoesNotJitterMore) {
    const auto still = [](double) { return 0.3; };
    std::mt19937 rngPlain(5u), rngPredicting(5u);
    HeadSmoother plain, predicting;
    const auto spread = [](const std::vector<std::pair<double, double>>& frames) {
        double sum = 0.0, sq = 0.0;
        const std::size_t first = frames.size() / 4;
        for (std::size_t i = first; i < frames.size(); ++i) sum += frames[i].second;
        const double mean = sum / double(frames.size() - first);
        for (std::size_t i = first; i < frames.size(); ++i)
            sq += (frames[i].second - mean) * (frames[i].second - mean);
        return std::sqrt(sq / double(frames.size() - first));
    };
    const double plainSpread = spread(drawn(plain, still, 20.0, false, &rngPlain));
    const double predictedSpread = spread(drawn(predicting, still, 20.0, true, &rngPredicting));
    EXPECT_GT(plainSpread, 0.0);
    EXPECT_LE(predictedSpread, 1.1 * plainSpread);
}

// Calibrating settles the view on the filtered boxes; it stays there, not
// carried forward, until the next sample comes.
TEST(HeadSmoother, SettledTheViewHoldsUntilTheNextSample) {
    HeadSmoother smoother;
    smoother.restart(boxesAt(0.1f));
    for (int n = 0; n < 6; ++n) smoother.track(boxesAt(0.1f + 0.01f * n), true, true, n * kCamera);
    smoother.settle();
    const TrackBox rest = smoother.applied().cyan;
    smoother.ease(kDraw, 6 * kCamera);
    expectBoxEq(smoother.applied().cyan, rest, "held");
    smoother.track(boxesAt(0.16f), true, true, 6 * kCamera);
    smoother.ease(kDraw, 6 * kCamera + kDraw);
    EXPECT_GT(smoother.applied().cyan.x, rest.x) << "follows again";
}

}  // namespace

float centreX(const TrackBox& box) { return box.x + box.w / 2; }
float centreY(const TrackBox& box) { return box.y + box.h / 2; }

// A head coming closer, its lens box growing about a centre that holds still, then a head that
// moves down and stops while its box grows: the window view looks from the lens centres, and
// the boxes filtered by centre keep them on the samples' path (still, and never past the stop),
// while the same boxes filtered by corner let them wander (the fault this guards against).
TEST(HeadSmoother, CentresFilteredByCentreHoldStillAndDoNotPassAStop) {
    constexpr double kCameraPeriod = 1.0 / 30;
    constexpr float kDrawStep = 1.0f / 60;
    constexpr float kCentre = 0.5f;
    struct Case {
        const char* what;
        TrackBox (*sample)(int n);  // the lens box at camera frame n
        float stopY;                // where the centre comes to rest
    };
    const Case cases[] = {
        {"growing about a still centre",
         [](int n) {
             const float side = 0.08f + 0.004f * std::min(n, 40);
             return TrackBox{0.5f - side / 2, 0.5f - side / 2, side, side};
         },
         kCentre},
        {"moving down and stopping, growing",
         [](int n) {
             const int k = std::min(n, 20);
             const float side = 0.08f + 0.005f * k, cy = 0.3f + 0.01f * k;
             return TrackBox{0.5f - side / 2, cy - side / 2, side, side};
         },
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadSmoother smoother;
        smoother.restart({c.sample(0), c.sample(0), c.sample(0)});
        float worstX = 0, worstPastY = 0, cornerWander = 0;
        for (int frame = 0; frame < 240; ++frame) {  // four seconds drawn at 60 Hz
            if (frame % 2 == 0) {
                const TrackBox lens = c.sample(frame / 2);
                smoother.track({lens, lens, lens}, true, true, (frame / 2) * kCameraPeriod);
            }
            smoother.ease(kDrawStep, frame * double(kDrawStep));
            for (const HeadBoxes* boxes :
                 {&smoother.appliedByCentre(), &smoother.filteredByCentre()}) {
                for (const TrackBox* lens : {&boxes->red, &boxes->cyan}) {
                    worstX = std::max(worstX, std::abs(centreX(*lens) - kCentre));
                    worstPastY = std::max(worstPastY, centreY(*lens) - c.stopY);
                }
            }
            cornerWander =
                std::max(cornerWander, std::abs(centreX(smoother.applied().red) - kCentre));
        }
        EXPECT_LE(worstX, 1e-6f) << "the centre wandered sideways";
        EXPECT_LE(worstPastY, 1e-6f) << "the centre went past its stop";
        EXPECT_NEAR(centreY(smoother.appliedByCentre().red), c.stopY, 1e-3f)
            << "it does come there";
        EXPECT_GT(cornerWander, 1e-4f) << "filtered by corner, the centre wanders";
    }
}
