// The window the viewer opens: its own size, the remembered window, a -geometry over either
// (its size, its place, offsets from the far edges), and the line when it is changed to fit.
#include "app/links/window_start.h"

#include <gtest/gtest.h>

namespace {

const std::vector<Monitor> kOneMonitor = {{0, 0, 1280, 1024, 376, 301}};

TEST(WindowStart, GeometryOverTheRememberedWindowOverTheViewersOwnSize) {
    struct Case {
        const char* what;
        const char* geometry;  // nullptr: none given
        std::optional<WindowPlace> remembered;
        WindowPlace expected;
        bool positioned;
        const char* note;
    };
    const Case cases[] = {
        {"the viewer's own size, placed by the window manager",
         nullptr,
         std::nullopt,
         {0, 0, 1024, 576},
         false,
         ""},
        {"the remembered window",
         nullptr,
         WindowPlace{30, 40, 640, 400},
         {30, 40, 640, 400},
         true,
         ""},
        {"a -geometry size over the remembered place",
         "800x600",
         WindowPlace{30, 40, 640, 400},
         {30, 40, 800, 600},
         true,
         ""},
        {"a -geometry place over the remembered one",
         "+5+6",
         WindowPlace{30, 40, 640, 400},
         {5, 6, 640, 400},
         true,
         ""},
        // 1280 - 200 - 10 and 1024 - 100 - 20.
        {"offsets from the right and the bottom",
         "200x100-10-20",
         std::nullopt,
         {1070, 904, 200, 100},
         true,
         ""},
        {"too large a -geometry",
         "32767x32767",
         std::nullopt,
         {0, 0, 1280, 1024},
         false,
         "-geometry 32767x32767 is larger than the monitor; the window opens at 1280x1024\n"},
        {"a remembered window off the screen",
         nullptr,
         WindowPlace{5000, 3000, 640, 360},
         {640, 664, 640, 360},
         true,
         "The remembered window 640x360+5000+3000 lies off every monitor; the window opens at "
         "640x360+640+664\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<XGeometry> geometry =
            c.geometry ? parseXGeometry(c.geometry) : std::nullopt;
        const WindowStart start =
            windowStart(geometry, c.remembered, 1024, 576, 1280, 1024, kOneMonitor);
        EXPECT_EQ(start.place.x, c.expected.x);
        EXPECT_EQ(start.place.y, c.expected.y);
        EXPECT_EQ(start.place.width, c.expected.width);
        EXPECT_EQ(start.place.height, c.expected.height);
        EXPECT_EQ(start.positioned, c.positioned);
        EXPECT_EQ(start.note, c.note);
    }
}

}  // namespace
