// The "stats:" line: the frame driver and the tracker poll measure, FrameStats counts.
#include "app/frame/frame_stats_report.h"

#include <chrono>
#include <ostream>

#include "app/frame/frame_timing.h"

namespace {

// Every stats line covers this long, like the fps line.
constexpr Millis kStatsIntervalMillis = kFpsIntervalMillis;

double millisBetween(CaptureClock::time_point from, CaptureClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

void recordFrameStats(FrameStats& stats, CaptureClock::time_point& frameStart, bool& framePolled,
                      Millis& nextStatsTime, Millis now, std::ostream& out) {
    const CaptureClock::time_point start = CaptureClock::now();
    if (frameStart != CaptureClock::time_point{}) {
        stats.addFrame(millisBetween(frameStart, start), framePolled);
    }
    frameStart = start;
    framePolled = false;
    if (nextStatsTime < 0) nextStatsTime = now + kStatsIntervalMillis;
    if (now <= nextStatsTime) return;
    const Millis window = now - (nextStatsTime - kStatsIntervalMillis);
    out << stats.report(toSeconds(window)) << "\n";
    nextStatsTime = now + kStatsIntervalMillis;
}

void recordPollStats(FrameStats& stats, bool& framePolled, CaptureClock::time_point pollStart,
                     bool newFrame, CaptureClock::duration frameAge, std::uint64_t frameSequence) {
    framePolled = true;
    stats.addPoll(millisBetween(pollStart, CaptureClock::now()));
    if (newFrame) {
        const double ageMs = std::chrono::duration<double, std::milli>(frameAge).count();
        stats.addNewFrame(ageMs, frameSequence);
    }
}

void recordSwapStats(FrameStats& stats, CaptureClock::time_point& unshownArrival) {
    if (unshownArrival == CaptureClock::time_point{}) return;
    stats.addLatency(millisBetween(unshownArrival, CaptureClock::now()));
    unshownArrival = {};
}
