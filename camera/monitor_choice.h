#pragma once

#include <vector>

#include "camera/window_projection.h"

// Which monitor of the X screen the window view takes as its screen: the one
// that holds the window's centre. Its rectangle in screen pixels and its size
// in mm replace the whole screen's, so the desk's origin is that monitor's
// centre and the webcam sits on that monitor's top edge.

struct Monitor {
    int x = 0;  // top-left corner on the X screen, pixels
    int y = 0;
    int width = 0;
    int height = 0;
    float widthMm = 0.0f;  // 0: not known
    float heightMm = 0.0f;
};

// The index of the first monitor that holds the point (x, y) of the X
// screen; when none does (the centre in a gap between monitors, or off the
// screen), the one nearest to it; -1 when there are none.
int monitorHolding(const std::vector<Monitor>& monitors, int x, int y);

// The desk as seen on monitor: the window's place measured from the
// monitor's corner, the monitor's size in pixels and in mm.
DeskPixels onMonitor(const DeskPixels& desk, const Monitor& monitor);

// The desk on the monitor that holds the window's centre; as it is when
// there are no monitors (the whole screen stands for one).
DeskPixels deskOnItsMonitor(const DeskPixels& desk, const std::vector<Monitor>& monitors);
