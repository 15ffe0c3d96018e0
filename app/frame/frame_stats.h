#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The figures behind the "stats:" line (ANAGLYPH_STATS=1): how long frames
// take, those that polled the tracker and the others apart, how long the
// poll holds the viewer's thread, how fast the camera delivers and how old
// the analysed frames are. Pure: the caller measures, this only counts.
class FrameStats {
  public:
    // One frame, from its start to the next frame's start; polled says
    // whether it polled the tracker.
    void addFrame(double ms, bool polled);
    // One poll: the time the viewer's thread spent in it.
    void addPoll(double ms);
    // A poll that took a new frame: how old it was then, and the source's
    // count of frames delivered so far.
    void addNewFrame(double ageMs, std::uint64_t sequence);
    // A frame's boxes first on the screen: from its arrival to the return of that swap.
    void addLatency(double ms);
    // Received pose datagrams that were dropped as bad; once called, the
    // line says how many were in each window.
    void addPoseDropped(std::uint64_t count);
    // The good pose datagrams received so far; once called, the line says how many came per
    // second in each window (camera_fps stays the camera's, which is not read meanwhile).
    void addPosesReceived(std::uint64_t total);

    // The line for a window of `seconds` (without its line end), as
    // key=value pairs; then the next window starts empty.
    std::string report(double seconds);

  private:
    std::vector<double> m_frames, m_pollingFrames, m_otherFrames, m_polls, m_ages, m_latencies;
    std::uint64_t m_lastSequence = 0;
    std::uint64_t m_windowStartSequence = 0;
    bool m_receivesPoses = false;
    std::uint64_t m_poseDropped = 0;
    std::uint64_t m_posesReceived = 0;
    std::uint64_t m_windowStartPoses = 0;
};

// The nearest-rank percentile (0 < p <= 100) of values, which it sorts; 0
// for none.
double percentile(std::vector<double>& values, double p);
