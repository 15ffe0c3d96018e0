#include "realcamera/capture/drain_rule.h"

namespace drain {

bool grabAgain(std::chrono::microseconds lastGrab, int grabsDone) {
    return grabsDone < kMaxGrabs && lastGrab < kQueuedGrab;
}

}  // namespace drain
