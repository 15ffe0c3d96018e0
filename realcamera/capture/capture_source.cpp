// Opening the viewer's frame source from a location: a webcam index, a
// GStreamer pipeline, a video file or an image sequence, live or replayed.
#include "realcamera/capture/capture_source.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <opencv2/videoio.hpp>

#include "realcamera/capture/camera_lock.h"
#include "realcamera/capture/camera_size.h"
#include "realcamera/capture/grabber.h"
#include "realcamera/capture/live_source.h"
#include "realcamera/capture/video_capture_properties.h"

namespace {

// Longer all-digit specs are file names, not device indices.
constexpr size_t kMaxDeviceDigits = 4;
constexpr const char* kPipelineLink = " ! ";

// A webcam or a GStreamer pipeline as the capture thread of a LiveSource
// drives it; `opener` opens the capture afresh each time. With a lock
// device (a V4L2 index, -1 for none) the exposure and white balance are
// locked once they had time to settle: on this thread, between two grabs,
// so the viewer never waits for it.
class VideoGrabber : public Grabber {
  public:
    VideoGrabber(std::function<bool(cv::VideoCapture&)> opener,
                 std::unique_ptr<cv::VideoCapture> capture, int lockDevice = -1)
        : m_opener(std::move(opener)), m_capture(std::move(capture)), m_lockDevice(lockDevice) {}

    bool open() override {
        m_capture->release();
        m_locked = true;
        if (!m_opener(*m_capture) || !m_capture->isOpened()) return false;
        if (m_lockDevice >= 0) startLock();
        return true;
    }
    bool grab(cv::Mat& frame) override {
        if (!m_capture->read(frame) || frame.empty()) return false;
        if (camera_lock::lockDue(m_opened, std::chrono::steady_clock::now(), m_locked)) {
            VideoCaptureProperties properties(*m_capture, m_lockDevice);
            camera_lock::reportRefusals(camera_lock::lockExposure(properties), std::cerr);
            m_locked = true;
        }
        return true;
    }
    void close() override { m_capture->release(); }

  private:
    void startLock() {
        // The values 1 and 3 of the exposure mode are the V4L2 back end's.
        if (m_capture->getBackendName() != "V4L2") {
            std::cerr << "Camera lock: needs the V4L2 back end, not " << m_capture->getBackendName()
                      << "; the camera is left as it is\n";
            return;
        }
        VideoCaptureProperties properties(*m_capture, m_lockDevice);
        camera_lock::reportRefusals(camera_lock::requestStream(properties), std::cerr);
        m_opened = std::chrono::steady_clock::now();
        m_locked = false;
    }

    std::function<bool(cv::VideoCapture&)> m_opener;
    std::unique_ptr<cv::VideoCapture> m_capture;
    int m_lockDevice;
    std::chrono::steady_clock::time_point m_opened;
    bool m_locked = true;  // nothing left to lock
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

// GStreamer's launch syntax links elements with " ! "; no file name does.
bool isPipeline(const std::string& location) {
    return location.find(kPipelineLink) != std::string::npos;
}

// A plain path must exist; a numbered pattern or a URL is left to OpenCV.
bool mayExist(const std::string& location) {
    if (location.find('%') != std::string::npos || location.find("://") != std::string::npos)
        return true;
    std::error_code ignored;
    return std::filesystem::is_regular_file(location, ignored);
}

// The open runs on the capture thread: a pipeline that never prerolls keeps
// cv::VideoCapture::open waiting for good, and the viewer must draw meanwhile.
// The caller waits only this long for its answer, so that a webcam that is not
// there (OpenCV takes about a third of a second to say so) is still reported
// at start; one that has not answered by then goes on trying on its thread.
constexpr std::chrono::milliseconds kFirstOpenAnswer{2000};

std::unique_ptr<FrameSource> openLive(
    std::function<bool(cv::VideoCapture&)> opener,
    std::unique_ptr<cv::VideoCapture> capture = std::make_unique<cv::VideoCapture>(),
    int lockDevice = -1) {
    auto source = std::make_unique<LiveSource>(
        std::make_unique<VideoGrabber>(std::move(opener), std::move(capture), lockDevice));
    if (source->waitForFirstOpen(kFirstOpenAnswer) == FirstOpen::Failed) return nullptr;
    return source;
}

std::unique_ptr<FrameSource> openDevice(int index, const CaptureOptions& options) {
    const cv::Size asked = options.cameraSize;
    const bool locked = options.cameraLock;
    return openLive(
        [index, asked, locked](cv::VideoCapture& capture) {
            return openCameraDevice(capture, index, asked, locked);
        },
        options.deviceCapture ? options.deviceCapture() : std::make_unique<cv::VideoCapture>(),
        options.cameraLock ? index : -1);
}

std::unique_ptr<FrameSource> openPipeline(const std::string& pipeline) {
    return openLive([pipeline](cv::VideoCapture& capture) {
        return capture.open(pipeline, cv::CAP_GSTREAMER);
    });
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

bool isDeviceIndex(const std::string& location) {
    if (location.empty() || location.size() > kMaxDeviceDigits) return false;
    for (char c : location) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string captureLocation(int device, const CaptureSettings& settings) {
    return settings.location.empty() ? std::to_string(device) : settings.location;
}

std::unique_ptr<FrameSource> openCaptureLocation(const std::string& location,
                                                 const CaptureOptions& options) {
    if (isDeviceIndex(location)) return openDevice(std::atoi(location.c_str()), options);
    if (options.cameraLock) {
        std::cerr << "Camera lock: only for a camera device index; " << location
                  << " is read as it is\n";
    }
    if (isPipeline(location)) return openPipeline(location);
    return openReplay(location, options.loop);
}

std::unique_ptr<FrameSource> openCaptureLocation(const std::string& location) {
    return openCaptureLocation(location, CaptureOptions{});
}

std::unique_ptr<FrameSource> openCaptureSource(int device, const CaptureSettings& settings) {
    CaptureOptions options;
    options.loop = settings.loop;
    options.cameraSize = settings.cameraSize;
    options.cameraLock = settings.cameraLock;
    return openCaptureLocation(captureLocation(device, settings), options);
}

std::unique_ptr<FrameSource> openCaptureSource(int device) {
    return openCaptureSource(device, captureSettingsFromEnvironment());
}
