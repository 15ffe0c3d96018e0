#pragma once

#include <chrono>

#include "realcamera/frames/frame_source.h"

// When a live camera's silence is worth a line. A poll that finds nothing
// newer is normal (a 7.5 fps camera polled ten times a second has nothing new
// at one poll in four or five), so only a gap this long counts as an outage.
constexpr std::chrono::milliseconds kOutageAfter{2000};

// The lines an outage and its end write, for every source of head boxes.
constexpr const char* kOutagePausedLine = "Camera delivered no frame; tracking paused\n";
constexpr const char* kOutageResumedLine = "Camera frames again; tracking resumed\n";

// The line an outage is reported with. A camera that opened but has not sent
// a frame is silent, not missing: only one whose open failed or has not
// answered "could not" be initialised.
const char* outagePausedLine(bool hadFrame, bool cameraOpened);
// The line for the frame that ends an outage: a camera's first frame starts
// the tracking, it does not resume it.
const char* outageResumedLine(bool hadFrameBefore);

class FrameOutage {
  public:
    enum class Change { None, Paused, Resumed };

    explicit FrameOutage(std::chrono::milliseconds after = kOutageAfter) : m_after(after) {}

    // A poll at `now` took a new frame: Resumed when an outage had been declared.
    Change frameArrived(CaptureClock::time_point now);
    // A poll at `now` found nothing new: Paused once the gap since the last
    // frame (or since the first poll, before any frame) reaches the limit;
    // only once per outage.
    Change nothingNew(CaptureClock::time_point now);
    // Whether any frame has arrived yet: a camera silent from the start never
    // came up, which is said differently from one that went away.
    bool hadFrame() const { return m_hadFrame; }

  private:
    std::chrono::milliseconds m_after;
    CaptureClock::time_point m_lastFrame{};
    bool m_started = false;
    bool m_paused = false;
    bool m_hadFrame = false;
};
