#pragma once

#include <cstdint>
#include <iosfwd>

#include "app/frame/frame_clock.h"
#include "app/frame/frame_stats.h"
#include "realcamera/frames/frame_source.h"

// The "stats:" line: the frame driver and the tracker poll measure here, FrameStats counts.

// At the start of every frame: closes the previous frame's time (frameStart,
// epoch before the first) and writes the line to out every 5 s.
void recordFrameStats(FrameStats& stats, CaptureClock::time_point& frameStart, bool& framePolled,
                      Millis& nextStatsTime, Millis now, std::ostream& out);
// At the end of a poll that began at pollStart; a new frame's age and sequence count.
void recordPollStats(FrameStats& stats, bool& framePolled, CaptureClock::time_point pollStart,
                     bool newFrame, CaptureClock::duration frameAge, std::uint64_t frameSequence);
// When the swap returns: the latency of the boxes it showed first, if any.
void recordSwapStats(FrameStats& stats, CaptureClock::time_point& unshownArrival);
