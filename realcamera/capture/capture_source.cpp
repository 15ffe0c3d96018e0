#include "realcamera/capture/capture_source.h"

#include <cstdlib>

#include <opencv2/videoio.hpp>

namespace {

// The size the tracker asks a webcam for; it works with whatever comes.
constexpr int kRequestedWidth = 320;
constexpr int kRequestedHeight = 240;

class VideoCaptureSource : public FrameSource {
public:
    explicit VideoCaptureSource(cv::VideoCapture capture) : m_capture(std::move(capture)) {}
    bool read(cv::Mat& frame) override { return m_capture.read(frame) && !frame.empty(); }

private:
    cv::VideoCapture m_capture;
};

bool isDeviceIndex(const std::string& spec) {
    if (spec.empty() || spec.size() > 4) return false;
    for (char c : spec) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<FrameSource> openCaptureSpec(const std::string& spec) {
    cv::VideoCapture capture;
    if (isDeviceIndex(spec)) {
        capture.open(std::atoi(spec.c_str()));
        if (capture.isOpened()) {
            capture.set(cv::CAP_PROP_FRAME_WIDTH, kRequestedWidth);
            capture.set(cv::CAP_PROP_FRAME_HEIGHT, kRequestedHeight);
        }
    } else {
        capture.open(spec);
    }
    if (!capture.isOpened()) return nullptr;
    return std::make_unique<VideoCaptureSource>(std::move(capture));
}

std::unique_ptr<FrameSource> openCaptureSource(int device) {
    const char* spec = std::getenv("ANAGLYPH_CAPTURE");
    if (spec != nullptr && *spec != '\0') return openCaptureSpec(spec);
    return openCaptureSpec(std::to_string(device));
}
