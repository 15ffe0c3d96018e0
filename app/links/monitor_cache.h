#pragma once
// The monitor list kept between frames: asking XRandR is a round trip to the X server, and a
// frame looked at the desk up to three times. Pure: the query and the change come in.
#include <utility>
#include <vector>

#include "camera/monitor_choice.h"

// Monitors set with `xrandr --setmonitor` come with no event at all: a list older than this is
// asked anew all the same, one round trip a second instead of up to three a frame.
constexpr double kMonitorListLifeSeconds = 1.0;

class MonitorCache {
  public:
    // The monitors for a window whose corner is at (windowX, windowY) at `seconds` on a steady
    // clock: asked anew through `query` the first time, when `screenChanged`, when the window
    // moved since the last asking (it may have gone to a monitor plugged in meanwhile), and
    // once the list is kMonitorListLifeSeconds old; the kept list otherwise.
    template <typename Query>
    const std::vector<Monitor>& monitors(int windowX, int windowY, bool screenChanged,
                                         double seconds, Query&& query) {
        const bool old = seconds - m_askedAt >= kMonitorListLifeSeconds || seconds < m_askedAt;
        if (!m_asked || screenChanged || old || windowX != m_windowX || windowY != m_windowY) {
            m_monitors = std::forward<Query>(query)();
            m_asked = true;
            m_askedAt = seconds;
            m_windowX = windowX;
            m_windowY = windowY;
        }
        return m_monitors;
    }

  private:
    std::vector<Monitor> m_monitors;
    bool m_asked = false;
    double m_askedAt = 0.0;
    int m_windowX = 0;
    int m_windowY = 0;
};
