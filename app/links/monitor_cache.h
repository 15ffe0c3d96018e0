#pragma once
// The monitor list kept between frames: asking XRandR is a round trip to the X server, and a
// frame looked at the desk up to three times. Pure: the query and the change come in.
#include <utility>
#include <vector>

#include "camera/monitor_choice.h"

class MonitorCache {
  public:
    // The monitors for a window whose corner is at (windowX, windowY): asked anew through
    // `query` the first time, when `screenChanged`, and when the window moved since the last
    // asking (it may have gone to a monitor plugged in meanwhile); the kept list otherwise.
    template <typename Query>
    const std::vector<Monitor>& monitors(int windowX, int windowY, bool screenChanged,
                                         Query&& query) {
        if (!m_asked || screenChanged || windowX != m_windowX || windowY != m_windowY) {
            m_monitors = std::forward<Query>(query)();
            m_asked = true;
            m_windowX = windowX;
            m_windowY = windowY;
        }
        return m_monitors;
    }

  private:
    std::vector<Monitor> m_monitors;
    bool m_asked = false;
    int m_windowX = 0;
    int m_windowY = 0;
};
