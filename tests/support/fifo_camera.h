#pragma once
// A live camera that the test drives in real time: raw BGR frames written
// into a named pipe that the viewer's GStreamer pipeline reads. Each frame
// reaches the viewer as it is written, so the test's own clock says when the
// camera saw what.

#include <atomic>
#include <chrono>
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <thread>

class FifoCamera {
  public:
    using Clock = std::chrono::steady_clock;
    // What the camera sees at a moment; always `size`, 8-bit BGR.
    using Scene = std::function<cv::Mat(Clock::time_point)>;

    // Makes the pipe in `folder`; ok() says whether that worked.
    FifoCamera(const std::string& folder, cv::Size size);
    ~FifoCamera();  // stops writing and removes the pipe
    FifoCamera(const FifoCamera&) = delete;
    FifoCamera& operator=(const FifoCamera&) = delete;

    bool ok() const { return m_ok; }
    // The ANAGLYPH_CAPTURE pipeline that reads the pipe, frames as they come.
    std::string pipeline() const;
    // Writes scene(now) every `period` from once the pipeline opens the pipe
    // until destruction (or until the reader goes away).
    void start(Scene scene, std::chrono::milliseconds period);
    int framesWritten() const { return m_written.load(); }

  private:
    void run(Scene scene, std::chrono::milliseconds period);
    void writeFrames(int fd, const Scene& scene, std::chrono::milliseconds period);
    std::string m_path;
    cv::Size m_size;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_written{0};
    std::thread m_thread;
};
