// The "stats:" line: the frame driver and the tracker poll measure, FrameStats counts.
#include <chrono>
#include <ostream>

#include "app/app.h"
#include "app/frame/frame_timing.h"

namespace {

// Every stats line covers this long, like the fps line.
constexpr Millis kStatsIntervalMillis = kFpsIntervalMillis;

double millisBetween(CaptureClock::time_point from, CaptureClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

void App::record_frame_stats(Millis now) {
    const CaptureClock::time_point start = CaptureClock::now();
    if (m_frameStart != CaptureClock::time_point{}) {
        m_frameStats.addFrame(millisBetween(m_frameStart, start), m_framePolled);
    }
    m_frameStart = start;
    m_framePolled = false;
    if (m_nextStatsTime < 0) m_nextStatsTime = now + kStatsIntervalMillis;
    if (now <= m_nextStatsTime) return;
    const Millis window = now - (m_nextStatsTime - kStatsIntervalMillis);
    *m_out << m_frameStats.report(toSeconds(window)) << "\n";
    m_nextStatsTime = now + kStatsIntervalMillis;
}

void App::record_poll_stats(CaptureClock::time_point pollStart, bool newFrame) {
    m_framePolled = true;
    m_frameStats.addPoll(millisBetween(pollStart, CaptureClock::now()));
    if (newFrame) {
        const double ageMs =
            std::chrono::duration<double, std::milli>(m_realCamera.m_frameAge).count();
        m_frameStats.addNewFrame(ageMs, m_realCamera.m_frameSequence);
    }
}

void App::record_swap_stats() {
    if (m_unshownArrival == CaptureClock::time_point{}) return;
    m_frameStats.addLatency(millisBetween(m_unshownArrival, CaptureClock::now()));
    m_unshownArrival = {};
}
