// The monitor a window is on, as a table of desks: side by side, stacked,
// in a gap, off the screen, cloned, none; and the window's place and the
// screen's size measured on the chosen monitor.
#include "camera/monitor_choice.h"

#include <gtest/gtest.h>

namespace {

// Two monitors side by side: 1920 x 1080 of 530 x 300 mm, then 1280 x 1024 of
// 340 x 270 mm, its top 56 px lower; a gap to a third, 800 x 600 at x 3400.
const std::vector<Monitor> kDesk = {
    {0, 0, 1920, 1080, 530, 300}, {1920, 56, 1280, 1024, 340, 270}, {3400, 0, 800, 600, 0, 0}};

// A window on a 4200 x 1080 px screen of 1111 x 286 mm (all three monitors).
DeskPixels window(int x, int y, int width, int height) {
    return {x, y, width, height, 4200, 1080, 1111.0f, 286.0f};
}

TEST(MonitorChoice, TheMonitorUnderTheWindowsCentre) {
    struct Case {
        const char* what;
        int x, y;
        int expected;
    };
    const Case cases[] = {
        {"inside the first", 100, 100, 0},
        {"the first's last pixel", 1919, 1079, 0},
        {"the second's first pixel", 1920, 56, 1},
        {"inside the second", 2500, 600, 1},
        {"above the second, clear of the first: nearer the second", 1990, 20, 1},
        {"below the second's top on the first's side", 1900, 1075, 0},
        {"in the gap, nearer the second", 3250, 500, 1},
        {"in the gap, nearer the third", 3350, 500, 2},
        {"off the screen to the left", -500, 500, 0},
        {"below the third", 3500, 700, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(monitorHolding(kDesk, c.x, c.y), c.expected) << c.what;
    EXPECT_EQ(monitorHolding({}, 10, 10), -1);
    // Cloned monitors (the same pixels): the first listed; an empty one never.
    const std::vector<Monitor> cloned = {
        {0, 0, 0, 0, 0, 0}, {0, 0, 1920, 1080, 600, 340}, {0, 0, 1920, 1080, 530, 300}};
    EXPECT_EQ(monitorHolding(cloned, 500, 500), 1);
}

TEST(MonitorChoice, TheDeskIsMeasuredOnTheWindowsMonitor) {
    // Most of the window on the second monitor: its place from that corner.
    const DeskPixels on = deskOnItsMonitor(window(1800, 100, 1024, 576), kDesk);
    EXPECT_EQ(on.windowX, 1800 - 1920);
    EXPECT_EQ(on.windowY, 100 - 56);
    EXPECT_EQ(on.windowWidth, 1024);
    EXPECT_EQ(on.windowHeight, 576);
    EXPECT_EQ(on.screenWidth, 1280);
    EXPECT_EQ(on.screenHeight, 1024);
    EXPECT_FLOAT_EQ(on.screenWidthMm, 340.0f);
    EXPECT_FLOAT_EQ(on.screenHeightMm, 270.0f);
    // Then the window's rectangle in mm is on that monitor: centred on it,
    // the window lies about the desk's origin.
    const DeskPixels centred = deskOnItsMonitor(window(1920 + 128, 56 + 224, 1024, 576), kDesk);
    const ScreenRect rect = windowOnScreen(centred);
    EXPECT_NEAR(rect.left, -512 * 340.0f / 1280, 1e-3);
    EXPECT_NEAR(rect.right, 512 * 340.0f / 1280, 1e-3);
    EXPECT_NEAR(rect.top, 288 * 270.0f / 1024, 1e-3);
    EXPECT_NEAR(rect.bottom, -288 * 270.0f / 1024, 1e-3);
    // A monitor of unknown size says so (0 mm), for the 96 dpi rule.
    const DeskPixels third = deskOnItsMonitor(window(3500, 100, 200, 100), kDesk);
    EXPECT_EQ(third.windowX, 100);
    EXPECT_EQ(third.screenWidthMm, 0.0f);
    // No monitors: the whole screen as it was.
    const DeskPixels whole = deskOnItsMonitor(window(1800, 100, 1024, 576), {});
    EXPECT_EQ(whole.windowX, 1800);
    EXPECT_EQ(whole.screenWidth, 4200);
    EXPECT_FLOAT_EQ(whole.screenWidthMm, 1111.0f);
}

}  // namespace
