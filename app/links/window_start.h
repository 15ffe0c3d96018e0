#pragma once
// The window the viewer opens: its own size, or the remembered window, with a -geometry's
// size and place over either, then fitted onto the monitors (see placeOnMonitors).
#include <optional>
#include <string>
#include <vector>

#include "app/options/x_geometry.h"
#include "camera/window_placement.h"

struct WindowStart {
    WindowPlace place;
    bool positioned = false;  // false: the window manager chooses the place
    std::string note;         // one line when the place asked for was changed, else empty
};

WindowStart windowStart(const std::optional<XGeometry>& geometry,
                        const std::optional<WindowPlace>& remembered, int defaultWidth,
                        int defaultHeight, int screenWidth, int screenHeight,
                        const std::vector<Monitor>& monitors);
