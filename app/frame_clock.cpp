#include "app/frame_clock.h"

Millis WrapFreeClock::widen(int rawMillis) {
    const auto raw = static_cast<std::uint32_t>(rawMillis);
    if (!m_started) {
        m_started = true;
        m_now = static_cast<Millis>(rawMillis < 0 ? raw : static_cast<std::uint32_t>(rawMillis));
    } else {
        // Unsigned difference: correct across the int's wrap to negative and back.
        m_now += static_cast<Millis>(static_cast<std::uint32_t>(raw - m_lastRaw));
    }
    m_lastRaw = raw;
    return m_now;
}
