#pragma once

#include <string>
#include <vector>

#include "camera/monitor_choice.h"

// The X screen's monitors as XRandR lists them, on the display of the
// current GL context; none without a context, without XRandR 1.5, or when
// it lists none. Each call asks the X server (a round trip).
std::vector<Monitor> xrandrMonitors();

// The same on the display of that name (empty: $DISPLAY), over a connection of its own: for
// the window's place before the window and its GL context exist.
std::vector<Monitor> xrandrMonitorsOn(const std::string& displayName);

// How many times the X server was asked for its monitors in this process.
int xrandrMonitorQueries();

// Whether the X screen's monitors may have changed since the last call: true at the first
// call, and after every change of the screen, an output or its controller that XRandR
// announces (a monitor plugged in or out, a new resolution; a monitor set with xrandr
// --setmonitor is announced by nothing). Listens on a connection of its own to the current GL
// context's display, as GLUT's event loop would swallow the announcements on its own; without
// a context, always true.
bool monitorsMayHaveChanged();
