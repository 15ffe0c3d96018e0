#pragma once

#include <chrono>

// A webcam back end queues frames while nobody reads; the tracker wants the
// newest one. A grab that returns much faster than a frame interval came from
// that queue, so another grab is worth it; a slow one waited for a fresh frame.
namespace drain {

// Under this a grab is taken to have come from the queue (a frame interval
// is 33 ms at 30 fps, and a real wait for the sensor is rarely below 10 ms).
constexpr std::chrono::microseconds kQueuedGrab{4000};

// A bound on grabs per read, so a camera whose grabs are always fast (or a
// driver that never blocks) still hands a frame out promptly.
constexpr int kMaxGrabs = 8;

// Whether to grab once more after `grabsDone` grabs, the last of which took
// `lastGrab`.
bool grabAgain(std::chrono::microseconds lastGrab, int grabsDone);

}  // namespace drain
