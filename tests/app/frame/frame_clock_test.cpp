// The wrap-free clock: GLUT's readings followed across the int's wrap, with exact steps.
#include "app/frame/frame_clock.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(WrapFreeClock, FollowsReadingsBeforeTheWrap) {
    WrapFreeClock clock;
    EXPECT_EQ(clock.widen(250), 250);
    EXPECT_EQ(clock.widen(250), 250);
    EXPECT_EQ(clock.widen(1000), 1000);
}

TEST(WrapFreeClock, CarriesOnAcrossTheWrapToNegativeAndBeyond) {
    const Millis intMax = INT_MAX;
    WrapFreeClock clock;
    EXPECT_EQ(clock.widen(INT_MAX - 10), intMax - 10);
    EXPECT_EQ(clock.widen(INT_MAX), intMax);
    EXPECT_EQ(clock.widen(INT_MIN), intMax + 1);  // GLUT's int just went negative
    EXPECT_EQ(clock.widen(INT_MIN + 5), intMax + 6);
    EXPECT_EQ(clock.widen(-1), 2 * intMax + 1);
    EXPECT_EQ(clock.widen(0), 2 * intMax + 2);  // the second wrap, back to zero
    EXPECT_EQ(clock.widen(100), 2 * intMax + 102);
}

TEST(WrapFreeClock, StepsAcrossTheWrapStayExactInSeconds) {
    WrapFreeClock clock;
    const Millis before = clock.widen(INT_MAX - 49);
    const Millis after = clock.widen(INT_MIN + 50);  // 100 ms later
    EXPECT_EQ(after - before, 100);
    EXPECT_EQ(toSeconds(after - before), 0.1f);
    EXPECT_EQ(toSeconds(1500), 1.5f);
}

}  // namespace
