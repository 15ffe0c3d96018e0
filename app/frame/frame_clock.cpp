// Widening GLUT's int of milliseconds into a clock that does not wrap.
#include "app/frame/frame_clock.h"

Millis WrapFreeClock::widen(int rawMillis) {
    const auto raw = static_cast<std::uint32_t>(rawMillis);
    if (!m_started) {
        m_started = true;
        // A first reading already past the wrap counts as the unsigned value it stands for.
        m_now = static_cast<Millis>(raw);
    } else {
        // Unsigned difference: correct across the int's wrap to negative and back.
        m_now += static_cast<Millis>(static_cast<std::uint32_t>(raw - m_lastRaw));
    }
    m_lastRaw = raw;
    return m_now;
}
