#pragma once

#include <chrono>

#include "realcamera/frames/frame_source.h"

// When a live source that failed is opened again. A camera that ran for a
// while and then stopped is tried again at once, so a pipeline that ends
// comes back without a gap; a camera that keeps failing (unplugged, a
// pipeline that errors at once) is tried about once a second, soon enough to
// notice it is back, rare enough not to keep the machine busy meanwhile.
class ReopenRule {
  public:
    static constexpr std::chrono::milliseconds kInterval{1000};

    explicit ReopenRule(std::chrono::milliseconds interval = kInterval) : m_interval(interval) {}

    // An open was tried at `now` (the first one when the source started).
    void attempted(CaptureClock::time_point now) {
        m_lastAttempt = now;
        m_tried = true;
    }
    // The earliest time of the next open.
    CaptureClock::time_point nextAttempt() const {
        return m_tried ? m_lastAttempt + m_interval : CaptureClock::time_point{};
    }
    bool due(CaptureClock::time_point now) const { return now >= nextAttempt(); }

  private:
    std::chrono::milliseconds m_interval;
    CaptureClock::time_point m_lastAttempt{};
    bool m_tried = false;
};
