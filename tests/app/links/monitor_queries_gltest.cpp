// The monitor list asked of the X server once, not at every look at the desk: a frame looked
// up to three times, each a round trip to the server. The test window stays where it is.
#include <gtest/gtest.h>

#include "app/links/window_desk.h"
#include "app/links/xrandr_monitors.h"

namespace {

TEST(MonitorQueries, TenFramesOfThreeLooksAskTheServerOnce) {
    const int start = xrandrMonitorQueries();
    (void)deskPixelsFromGlut();
    EXPECT_EQ(xrandrMonitorQueries() - start, 1) << "the first look asks";
    const int before = xrandrMonitorQueries();
    DeskPixels first{}, last{};
    for (int look = 0; look < 30; ++look) {
        last = deskPixelsFromGlut();
        if (look == 0) first = last;
    }
    EXPECT_EQ(xrandrMonitorQueries() - before, 0) << "asked again with nothing changed";
    EXPECT_EQ(last.screenWidth, first.screenWidth);
    EXPECT_EQ(last.screenHeight, first.screenHeight);
}

}  // namespace
