// Collecting frame, poll and camera figures and writing them as the "stats:" line.
#include "app/frame/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kMedian = 50.0;
constexpr double kTail = 99.0;
constexpr double kAll = 100.0;

// "key=value", or "key=-" when the window had no such sample.
void put(std::string& line, const char* key, std::vector<double>& values, double p,
         const char* format = "%.2f") {
    char text[64];
    if (values.empty()) {
        std::snprintf(text, sizeof text, " %s=-", key);
    } else {
        char number[32];
        std::snprintf(number, sizeof number, format, percentile(values, p));
        std::snprintf(text, sizeof text, " %s=%s", key, number);
    }
    line += text;
}

}  // namespace

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / kAll * values.size()));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

void FrameStats::addFrame(double ms, bool polled) {
    m_frames.push_back(ms);
    (polled ? m_pollingFrames : m_otherFrames).push_back(ms);
}

void FrameStats::addPoll(double ms) { m_polls.push_back(ms); }

void FrameStats::addLatency(double ms) { m_latencies.push_back(ms); }

void FrameStats::addPoseDropped(std::uint64_t count) {
    m_receivesPoses = true;
    m_poseDropped += count;
}

void FrameStats::addPosesReceived(std::uint64_t total) {
    m_receivesPoses = true;
    m_posesReceived = std::max(m_posesReceived, total);
}

void FrameStats::addNewFrame(double ageMs, std::uint64_t sequence) {
    m_ages.push_back(ageMs);
    m_lastSequence = std::max(m_lastSequence, sequence);
}

std::string FrameStats::report(double seconds) {
    std::string line = "stats: frames=" + std::to_string(m_frames.size());
    put(line, "frame_p50_ms", m_frames, kMedian);
    put(line, "frame_p99_ms", m_frames, kTail);
    put(line, "frame_max_ms", m_frames, kAll);
    put(line, "frame_poll_p50_ms", m_pollingFrames, kMedian);
    put(line, "frame_other_p50_ms", m_otherFrames, kMedian);
    line += " polls=" + std::to_string(m_polls.size());
    put(line, "poll_p50_ms", m_polls, kMedian, "%.3f");
    put(line, "poll_max_ms", m_polls, kAll, "%.3f");
    char fps[48];
    const double delivered = static_cast<double>(m_lastSequence - m_windowStartSequence);
    std::snprintf(fps, sizeof fps, " camera_fps=%.1f", seconds > 0.0 ? delivered / seconds : 0.0);
    line += fps;
    put(line, "age_p50_ms", m_ages, kMedian, "%.1f");
    put(line, "age_max_ms", m_ages, kAll, "%.1f");
    put(line, "latency_p50_ms", m_latencies, kMedian, "%.1f");
    put(line, "latency_max_ms", m_latencies, kAll, "%.1f");
    if (m_receivesPoses) {
        const double poses = static_cast<double>(m_posesReceived - m_windowStartPoses);
        std::snprintf(fps, sizeof fps, " pose_fps=%.1f", seconds > 0.0 ? poses / seconds : 0.0);
        line += fps;
        line += " pose_dropped=" + std::to_string(m_poseDropped);
    }
    m_poseDropped = 0;
    m_windowStartPoses = m_posesReceived;

    // clear() keeps the capacity: later windows allocate nothing.
    for (std::vector<double>* values :
         {&m_frames, &m_pollingFrames, &m_otherFrames, &m_polls, &m_ages, &m_latencies}) {
        values->clear();
    }
    m_windowStartSequence = m_lastSequence;
    return line;
}
