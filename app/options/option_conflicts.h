#pragma once

#include <string>
#include <vector>

#include "app/options/viewer_options.h"

// Options that contradict each other are not refused: each contradiction is
// one line for standard error, and options is changed to what can work.
// --receive-pose takes the head from UDP, so --capture, --camera-lock and
// --record are dropped; --send-pose to where --receive-pose listens would feed
// the viewer its own poses, so it is dropped; --learn-colours with the
// classic tracker is kept (the glasses tracker may be turned on later) but
// said to learn nothing until then.
std::vector<std::string> settleConflicts(ViewerOptions& options);
