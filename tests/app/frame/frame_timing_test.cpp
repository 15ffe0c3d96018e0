// The frame driver's timing rules without GL: the fps line, the time step, smoothing toward the
// targets, the animation angle, and all of them days into a run and across GLUT's wrap.
#include "app/frame/frame_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/frame_clock.h"

namespace {

constexpr Millis kDayMillis = 24LL * 60 * 60 * 1000;

// The frame counters the driver keeps, fed by a clock the test moves by hand.
struct FrameTimes {
    Millis lastTime = 0;
    int frames = 0;
    Millis nextFpsTime = 0;
    std::ostringstream out;

    float frame(Millis now) { return begin_frame(now, lastTime, frames, nextFpsTime, out); }
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(FpsLine, FirstFrameAtAPositiveTimeWritesOneFifth) {
    FrameTimes t;
    t.frame(16);
    EXPECT_EQ(t.out.str(), "fps: 0.2\n");
    EXPECT_EQ(t.frames, 0);
    EXPECT_EQ(t.nextFpsTime, 16 + 5000);
}

TEST(FpsLine, ValueIsFramesSinceTheLastLineOverFive) {
    struct Case {
        int frames;
        const char* line;
    };
    for (const Case& c :
         {Case{299, "fps: 59.8"}, Case{300, "fps: 60"}, Case{1, "fps: 0.2"}, Case{7, "fps: 1.4"}}) {
        FrameTimes t;
        t.frame(1);  // opens the first window
        t.out.str("");
        // All but the last frame fall inside the window; the last passes its deadline.
        for (int i = 1; i < c.frames; ++i) t.frame(1 + i);
        EXPECT_EQ(t.out.str(), "") << c.frames;
        t.frame(5002);
        EXPECT_EQ(t.out.str(), std::string(c.line) + "\n") << c.frames;
    }
}

TEST(FpsLine, FrameExactlyAtTheDeadlineWritesNothing) {
    FrameTimes t;
    t.frame(100);
    t.out.str("");
    t.frame(5100);  // equal to the deadline
    EXPECT_EQ(t.out.str(), "");
    t.frame(5101);
    EXPECT_EQ(t.out.str(), "fps: 0.4\n");
    EXPECT_EQ(t.nextFpsTime, 10101);  // counted from the reporting frame, not the old deadline
}

TEST(FpsLine, FrameAtTimeZeroIsNotPastTheStartingDeadline) {
    FrameTimes t;
    t.frame(0);
    EXPECT_EQ(t.out.str(), "");
    EXPECT_EQ(t.frames, 1);
}

TEST(FrameStep, IsTheTimeSincePreviousFrameInSeconds) {
    FrameTimes t;
    t.lastTime = 250;  // set-up time
    EXPECT_FLOAT_EQ(t.frame(266), 0.016f);
    EXPECT_EQ(t.lastTime, 266);
    EXPECT_FLOAT_EQ(t.frame(366), 0.1f);
}

TEST(Smoothing, StepsAtOrBelowATenthOfASecondKeepTheFormula) {
    for (float dt : {0.016f, 0.05f, 0.1f}) {
        const float value = -5.0f;
        const float target = -3.0f;
        const float expected = value + (target - value) * 10.0f * dt;
        EXPECT_EQ(smooth_toward(value, target, 10.0f, dt), expected) << dt;
    }
    EXPECT_FLOAT_EQ(smooth_toward(0.0f, 1.0f, 10.0f, 0.05f), 0.5f);
}

TEST(Smoothing, SlowFrameLandsOnTheTarget) {
    EXPECT_EQ(smooth_toward(0.0f, 0.5f, 10.0f, 0.3f), 0.5f);
    EXPECT_EQ(smooth_toward(-5.0f, -2.0f, 10.0f, 0.11f), -2.0f);
}

TEST(Smoothing, RunOfSlowFramesConvergesInsteadOfDiverging) {
    // Uncapped, a factor of 3 would turn the distance d into -2d every frame.
    float value = 0.0f;
    const float target = 1.0f;
    float previousDistance = std::abs(target - value);
    for (int frame = 0; frame < 20; ++frame) {
        value = smooth_toward(value, target, 10.0f, 0.3f);
        const float distance = std::abs(target - value);
        EXPECT_LE(distance, previousDistance);
        previousDistance = distance;
    }
    EXPECT_EQ(value, target);
}

TEST(Smoothing, ApproachesWithoutPassingTheTargetAtNormalFrameRates) {
    float value = -5.0f;
    for (int frame = 0; frame < 600; ++frame) {
        value = smooth_toward(value, 0.5f, 10.0f, 1.0f / 60.0f);
        ASSERT_LE(value, 0.5f);
    }
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST(Animation, TurnsTenDegreesPerSecond) {
    EXPECT_FLOAT_EQ(advance_angle(0.0f, 0.5f, true), 5.0f);
    EXPECT_FLOAT_EQ(advance_angle(12.0f, 0.1f, true), 13.0f);
}

TEST(Animation, PausedAngleStaysAndResumesFromThere) {
    float angle = advance_angle(0.0f, 2.0f, true);
    ASSERT_FLOAT_EQ(angle, 20.0f);
    for (int i = 0; i < 10; ++i) angle = advance_angle(angle, 1.0f, false);
    EXPECT_EQ(angle, 20.0f);
    angle = advance_angle(angle, 0.5f, true);
    EXPECT_FLOAT_EQ(angle, 25.0f);
}

TEST(Animation, WrapsIntoOneTurn) {
    EXPECT_NEAR(advance_angle(359.0f, 0.2f, true), 1.0f, 1e-4f);
    EXPECT_EQ(advance_angle(350.0f, 1.0f, true), 0.0f);
    float angle = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        angle = advance_angle(angle, 0.5f, true);
        ASSERT_GE(angle, 0.0f);
        ASSERT_LT(angle, 360.0f);
    }
}

// Feeds raw GLUT readings through the wrap-free clock, frame by frame.
struct UptimeRun {
    WrapFreeClock clock;
    FrameTimes times;
    float angle = 0.0f;
    float pos = -5.0f;

    void frame(int raw, float target) {
        const Millis now = clock.widen(raw);
        const float dt = times.frame(now);
        angle = advance_angle(angle, dt, true);
        pos = smooth_toward(pos, target, 10.0f, dt);
    }
};

// Raw int readings as GLUT gives them: a 32-bit count of ms, which wraps negative.
int rawReading(Millis uptime) { return static_cast<int>(static_cast<std::uint32_t>(uptime)); }

TEST(LongUptime, BehavesAsInTheFirstMinute) {
    // The same 12 s of 50 Hz frames, started fresh, after 3 days, just before the
    // int's wrap at 24.8 days and after it at 25 days.
    const Millis kWrap = Millis{std::numeric_limits<int>::max()} + 1;
    for (Millis start : {Millis{1000}, 3 * kDayMillis, kWrap - 6000, 25 * kDayMillis}) {
        SCOPED_TRACE(start);
        UptimeRun run;
        run.frame(rawReading(start), -5.0f);
        run.times.out.str("");
        run.angle = 0.0f;
        bool sawNegativeReading = false;
        for (int i = 1; i <= 600; ++i) {
            const int raw = rawReading(start + 20 * i);
            sawNegativeReading = sawNegativeReading || raw < 0;
            const Millis before = run.times.lastTime;
            run.frame(raw, 0.5f);
            ASSERT_EQ(run.times.lastTime - before, 20) << i;
        }
        EXPECT_EQ(sawNegativeReading, start >= kWrap - 6000);
        // 12 s at 10 degrees per second, and the smoothing settled on its target.
        EXPECT_NEAR(run.angle, 120.0f, 0.01f);
        EXPECT_NEAR(run.pos, 0.5f, 1e-4f);
        // Frame 250 sits on the first deadline, so 251 frames make each window.
        const auto lines = linesOf(run.times.out.str());
        ASSERT_EQ(lines.size(), 2u) << run.times.out.str();
        EXPECT_EQ(lines[0], "fps: 50.2");
        EXPECT_EQ(lines[1], "fps: 50.2");
    }
}

}  // namespace
