// The monitor list kept between frames: asked once while nothing changes, anew after a screen
// change, when the window moved, and once it is a second old.
#include "app/links/monitor_cache.h"

#include <gtest/gtest.h>

namespace {

TEST(MonitorCache, AsksFirstAfterAScreenChangeWhenTheWindowMovedAndOnceASecond) {
    MonitorCache cache;
    int asked = 0;
    int width = 1280;
    const auto query = [&] {
        ++asked;
        return std::vector<Monitor>{{0, 0, width, 1024}};
    };
    // Three looks a frame for ten frames at 60 Hz of a window that stays.
    for (int look = 0; look < 30; ++look) {
        EXPECT_EQ(cache.monitors(10, 20, false, 5.0 + (look / 3) / 60.0, query)[0].width, 1280);
    }
    EXPECT_EQ(asked, 1);

    width = 1920;  // a monitor plugged in: heard as a screen change
    EXPECT_EQ(cache.monitors(10, 20, true, 5.2, query)[0].width, 1920);
    EXPECT_EQ(cache.monitors(10, 20, false, 5.3, query)[0].width, 1920);
    EXPECT_EQ(asked, 2);

    cache.monitors(11, 20, false, 5.4, query);  // the window moved
    cache.monitors(11, 20, false, 5.5, query);
    cache.monitors(11, 21, false, 5.6, query);
    EXPECT_EQ(asked, 4);

    // A monitor set with xrandr --setmonitor says nothing: a second after the last asking.
    width = 2560;
    EXPECT_EQ(cache.monitors(11, 21, false, 6.59, query)[0].width, 1920);
    EXPECT_EQ(cache.monitors(11, 21, false, 6.61, query)[0].width, 2560);
    EXPECT_EQ(asked, 5);
}

}  // namespace
