// Handing the newest frame from the capture thread to the viewer by swapping
// buffers under the slot's mutex.
#include "realcamera/capture/newest_frame_slot.h"

void NewestFrameSlot::publish(cv::Mat& frame, CaptureClock::time_point arrival) {
    std::lock_guard<std::mutex> lock(m_mutex);
    cv::swap(m_image, frame);
    m_arrival = arrival;
    ++m_sequence;
}

bool NewestFrameSlot::takeNewer(CapturedFrame& frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sequence <= frame.sequence || m_image.empty()) return false;
    cv::swap(m_image, frame.image);
    frame.arrival = m_arrival;
    frame.sequence = m_sequence;
    m_taken = m_sequence;
    return true;
}

std::uint64_t NewestFrameSlot::published() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sequence;
}

bool NewestFrameSlot::holdsUntaken() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sequence > m_taken;
}
