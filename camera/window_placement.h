#pragma once
// Where the window opens: a size given with -geometry or remembered from the last run is made
// to fit the monitor it opens on, and a remembered place that lies off every monitor (a monitor
// unplugged since, a smaller screen) is brought onto the nearest one. Pure: the monitors come in.
#include <string>
#include <vector>

#include "camera/monitor_choice.h"

// A window's top-left corner on the X screen and its size, in pixels.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Placement {
    WindowPlace place;     // where the window opens
    bool resized = false;  // the size asked did not fit its monitor
    bool moved = false;    // the place asked lay off every monitor
};

// `asked`'s size always counts; its corner only when `positioned` (without one the window
// manager places the window, and the size is fitted to the largest monitor). `monitors` as
// XRandR lists them; when empty, the whole screen of screenWidth x screenHeight is the one.
// A placed window whose centre lies on no monitor is put wholly onto the nearest one, and one
// made smaller wholly onto its own.
Placement placeOnMonitors(const WindowPlace& asked, bool positioned,
                          const std::vector<Monitor>& monitors, int screenWidth, int screenHeight);

// The one line that says what placeOnMonitors changed, starting with where the place came from
// ("-geometry", "The remembered window"); empty when it changed nothing.
std::string placementNote(const char* source, const WindowPlace& asked, const Placement& placed);
