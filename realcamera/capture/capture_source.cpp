#include "realcamera/capture/capture_source.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <opencv2/videoio.hpp>

#include "realcamera/capture/drain_rule.h"

namespace {

// The size the tracker asks a webcam for; it works with whatever comes.
constexpr int kRequestedWidth = 320;
constexpr int kRequestedHeight = 240;
// Longer all-digit specs are file names, not device indices.
constexpr size_t kMaxDeviceDigits = 4;

// A webcam: reads drain what the back end queued, so the tracker sees the
// scene as it is now rather than a few frames ago.
class LiveSource : public FrameSource {
  public:
    explicit LiveSource(cv::VideoCapture capture) : m_capture(std::move(capture)) {}

    bool read(cv::Mat& frame) override {
        using Clock = std::chrono::steady_clock;
        int grabs = 0;
        for (;;) {
            const auto start = Clock::now();
            const bool grabbed = m_capture.grab();
            const auto took =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            if (!grabbed) break;
            ++grabs;
            if (!drain::grabAgain(took, grabs)) break;
        }
        return grabs > 0 && m_capture.retrieve(frame) && !frame.empty();
    }

  private:
    cv::VideoCapture m_capture;
};

// A video file or image sequence: one frame per read, in order.
class ReplaySource : public FrameSource {
  public:
    ReplaySource(cv::VideoCapture capture, std::string location, bool loop, cv::Mat first)
        : m_capture(std::move(capture)),
          m_location(std::move(location)),
          m_loop(loop),
          m_first(std::move(first)) {}

    bool read(cv::Mat& frame) override {
        if (!m_first.empty()) {
            // The frame read to prove the file opens is the replay's first.
            frame = m_first;
            m_first.release();
            return true;
        }
        if (m_capture.read(frame) && !frame.empty()) return true;
        if (!m_loop) return false;
        m_capture.release();
        return m_capture.open(m_location) && m_capture.read(frame) && !frame.empty();
    }

  private:
    cv::VideoCapture m_capture;
    std::string m_location;
    bool m_loop;
    cv::Mat m_first;
};

bool isDeviceIndex(const std::string& location) {
    if (location.empty() || location.size() > kMaxDeviceDigits) return false;
    for (char c : location) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A plain path must exist; a numbered pattern or a URL is left to OpenCV.
bool mayExist(const std::string& location) {
    if (location.find('%') != std::string::npos || location.find("://") != std::string::npos)
        return true;
    std::error_code ignored;
    return std::filesystem::is_regular_file(location, ignored);
}

std::unique_ptr<FrameSource> openDevice(int index) {
    cv::VideoCapture capture;
    if (!capture.open(index) || !capture.isOpened()) return nullptr;
    // Best effort: not every back end has a queue size to set.
    capture.set(cv::CAP_PROP_BUFFERSIZE, 1);
    capture.set(cv::CAP_PROP_FRAME_WIDTH, kRequestedWidth);
    capture.set(cv::CAP_PROP_FRAME_HEIGHT, kRequestedHeight);
    return std::make_unique<LiveSource>(std::move(capture));
}

std::unique_ptr<FrameSource> openReplay(const std::string& location, bool loop) {
    if (!mayExist(location)) return nullptr;
    cv::VideoCapture capture;
    if (!capture.open(location) || !capture.isOpened()) return nullptr;
    cv::Mat first;
    if (!capture.read(first) || first.empty()) return nullptr;
    return std::make_unique<ReplaySource>(std::move(capture), location, loop, first.clone());
}

}  // namespace

std::unique_ptr<FrameSource> openCaptureLocation(const std::string& location,
                                                 const CaptureOptions& options) {
    if (isDeviceIndex(location)) return openDevice(std::atoi(location.c_str()));
    return openReplay(location, options.loop);
}

std::unique_ptr<FrameSource> openCaptureLocation(const std::string& location) {
    return openCaptureLocation(location, CaptureOptions{});
}

std::unique_ptr<FrameSource> openCaptureSource(int device, const CaptureSettings& settings) {
    CaptureOptions options;
    options.loop = settings.loop;
    const std::string location =
        settings.location.empty() ? std::to_string(device) : settings.location;
    return openCaptureLocation(location, options);
}

std::unique_ptr<FrameSource> openCaptureSource(int device) {
    return openCaptureSource(device, captureSettingsFromEnvironment());
}
