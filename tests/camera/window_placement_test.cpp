// Where the window opens: sizes fitted to the monitor, places off every monitor brought onto
// the nearest, and the line that says so. Two monitors side by side, as a desk has them.
#include "camera/window_placement.h"

#include <gtest/gtest.h>

namespace {

const Monitor kLeft{0, 0, 1280, 1024, 376, 301};
const Monitor kRight{1280, 0, 1920, 1080, 527, 296};

void expectPlace(const WindowPlace& seen, const WindowPlace& expected) {
    EXPECT_EQ(seen.x, expected.x);
    EXPECT_EQ(seen.y, expected.y);
    EXPECT_EQ(seen.width, expected.width);
    EXPECT_EQ(seen.height, expected.height);
}

TEST(PlaceOnMonitors, FitsTheSizeAndBringsAStrayPlaceOntoTheNearestMonitor) {
    struct Case {
        const char* what;
        WindowPlace asked;
        bool positioned;
        std::vector<Monitor> monitors;
        WindowPlace expected;
        bool resized, moved;
    };
    const Case cases[] = {
        {"fits, placed by the window manager",
         {0, 0, 1024, 576},
         false,
         {kLeft, kRight},
         {0, 0, 1024, 576},
         false,
         false},
        {"too large: the largest monitor's size",
         {0, 0, 32767, 32767},
         false,
         {kLeft, kRight},
         {0, 0, 1920, 1080},
         true,
         false},
        {"placed on the left monitor",
         {100, 100, 1024, 576},
         true,
         {kLeft, kRight},
         {100, 100, 1024, 576},
         false,
         false},
        // Centre (5512, 3288): 2313 by 2209 pixels from the right monitor's corner, farther
        // from the left one; the window is put in its bottom-right corner.
        {"far below and to the right",
         {5000, 3000, 1024, 576},
         true,
         {kLeft, kRight},
         {1280 + 1920 - 1024, 1080 - 576, 1024, 576},
         false,
         true},
        {"above and left of the screen",
         {-2000, -1500, 800, 600},
         true,
         {kLeft, kRight},
         {0, 0, 800, 600},
         false,
         true},
        {"too large for the monitor it is on",
         {1300, 0, 2500, 1200},
         true,
         {kLeft, kRight},
         {1280, 0, 1920, 1080},
         true,
         false},
        {"no monitors listed: the whole screen",
         {0, 0, 32767, 32767},
         false,
         {},
         {0, 0, 1280, 1024},
         true,
         false},
        // Centre (1100, 150) in a gap, 101 pixels from the left monitor, 100 from the right.
        {"centre in the gap between two monitors",
         {1050, 100, 100, 100},
         true,
         {{0, 0, 1000, 800}, {1200, 0, 1000, 800}},
         {1200, 100, 100, 100},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Placement placed = placeOnMonitors(c.asked, c.positioned, c.monitors, 1280, 1024);
        expectPlace(placed.place, c.expected);
        EXPECT_EQ(placed.resized, c.resized);
        EXPECT_EQ(placed.moved, c.moved);
    }
}

TEST(PlacementNote, SaysWhatChangedAndNothingOtherwise) {
    const WindowPlace huge{0, 0, 32767, 32767};
    EXPECT_EQ(placementNote("-geometry", huge, placeOnMonitors(huge, false, {kLeft}, 0, 0)),
              "-geometry 32767x32767 is larger than the monitor; the window opens at 1280x1024\n");
    const WindowPlace stray{5000, -3000, 1024, 576};
    EXPECT_EQ(placementNote("The remembered window", stray,
                            placeOnMonitors(stray, true, {kLeft, kRight}, 0, 0)),
              "The remembered window 1024x576+5000-3000 lies off every monitor; the window opens "
              "at 1024x576+2176+0\n");
    const WindowPlace fits{10, 20, 640, 480};
    EXPECT_EQ(placementNote("-geometry", fits, placeOnMonitors(fits, true, {kLeft}, 0, 0)), "");
}

}  // namespace
