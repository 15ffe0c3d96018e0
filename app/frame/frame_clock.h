#pragma once

#include <cstdint>

// Milliseconds since GLUT's initialisation, 64 bits wide: it neither wraps
// nor loses precision however long the viewer runs.
using Millis = std::int64_t;

// GLUT reports elapsed time as an int of milliseconds, which goes negative
// after 24.8 days. This widens successive readings across the wrap by adding
// the unsigned 32-bit difference to the previous reading.
class WrapFreeClock {
  public:
    Millis widen(int rawMillis);

  private:
    bool m_started = false;
    std::uint32_t m_lastRaw = 0;
    Millis m_now = 0;
};

// Seconds as the frame driver uses them: a float, exact for a fresh start; a
// double where a time since the start must keep its milliseconds. A time that
// already carries fractions of a millisecond keeps them.
template <typename Seconds = float, typename Ms = Millis>
inline Seconds toSeconds(Ms ms) {
    return static_cast<Seconds>(ms) / Seconds{1000};
}
