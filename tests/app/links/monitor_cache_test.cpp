// The monitor list kept between frames: asked once while nothing changes, anew after a screen
// change or when the window moved.
#include "app/links/monitor_cache.h"

#include <gtest/gtest.h>

namespace {

TEST(MonitorCache, AsksOnlyFirstAfterAScreenChangeAndWhenTheWindowMoved) {
    MonitorCache cache;
    int asked = 0;
    int width = 1280;
    const auto query = [&] {
        ++asked;
        return std::vector<Monitor>{{0, 0, width, 1024}};
    };
    // Three looks a frame for ten frames of a window that stays.
    for (int look = 0; look < 30; ++look)
        EXPECT_EQ(cache.monitors(10, 20, false, query)[0].width, 1280);
    EXPECT_EQ(asked, 1);

    width = 1920;  // a monitor set anew: heard as a screen change
    EXPECT_EQ(cache.monitors(10, 20, true, query)[0].width, 1920);
    EXPECT_EQ(cache.monitors(10, 20, false, query)[0].width, 1920);
    EXPECT_EQ(asked, 2);

    cache.monitors(11, 20, false, query);  // the window moved
    cache.monitors(11, 20, false, query);
    cache.monitors(11, 21, false, query);
    EXPECT_EQ(asked, 4);
}

}  // namespace
