#pragma once

#include <vector>

#include "camera/monitor_choice.h"

// The X screen's monitors as XRandR lists them, on the display of the
// current GL context; none without a context, without XRandR 1.5, or when
// it lists none.
std::vector<Monitor> xrandrMonitors();
