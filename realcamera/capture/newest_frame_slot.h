#pragma once

#include <cstdint>
#include <mutex>

#include "realcamera/frames/frame_source.h"

// Where a capture thread leaves frames for the viewer: one frame, the newest;
// one it replaces unseen is dropped. Frames change hands by swapping buffers
// under a mutex, so no pixels are copied and, once the buffers have their
// size, nothing is allocated.
class NewestFrameSlot {
  public:
    // Makes frame the newest, arrived at `arrival`. frame gets back a buffer
    // for the next grab: the frame it replaced, or one the viewer is done with.
    void publish(cv::Mat& frame, CaptureClock::time_point arrival);

    // When the slot holds a frame newer than frame.sequence, swaps it into
    // frame, whose previous buffer the slot keeps for reuse, and returns true.
    // Otherwise leaves frame as it is and returns false. Never waits for a grab.
    bool takeNewer(CapturedFrame& frame);

    // Frames published so far.
    std::uint64_t published() const;
    // Whether the newest frame published has not been taken yet.
    bool holdsUntaken() const;

  private:
    mutable std::mutex m_mutex;
    cv::Mat m_image;
    CaptureClock::time_point m_arrival{};
    std::uint64_t m_sequence = 0;
    std::uint64_t m_taken = 0;  // the sequence number taken last
};
