// The size asked of a camera device, and the line said when a camera gives another.
#include "realcamera/capture/camera_size.h"

#include <opencv2/videoio.hpp>
#include <ostream>

namespace {

// A whole number from 1 to kLargestCameraSide, digits only.
std::optional<int> parseSide(const std::string& text) {
    constexpr std::size_t kMostDigits = 4;  // 8192
    if (text.empty() || text.size() > kMostDigits ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int side = std::stoi(text);
    if (side < 1 || side > kLargestCameraSide) return std::nullopt;
    return side;
}

std::string sizeText(cv::Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Hands frames through unchanged; the size check runs on the viewer's thread,
// where the error stream is written.
class SizeNotingSource : public FrameSource {
  public:
    SizeNotingSource(std::unique_ptr<FrameSource> inner, cv::Size asked, std::ostream& err)
        : m_inner(std::move(inner)), m_asked(asked), m_err(err) {}

    bool read(cv::Mat& frame) override {
        if (!m_inner->read(frame)) return false;
        note(frame);
        return true;
    }
    FrameStatus take(CapturedFrame& frame) override {
        const FrameStatus status = m_inner->take(frame);
        if (status == FrameStatus::New) note(frame.image);
        return status;
    }
    bool setFrameTap(FrameTap tap) override { return m_inner->setFrameTap(std::move(tap)); }

  private:
    void note(const cv::Mat& frame) {
        if (frame.empty() || frame.size() == m_said) return;
        const std::string line = cameraSizeNote(m_asked, frame.size());
        if (line.empty()) return;
        m_err << line;
        m_said = frame.size();
    }

    std::unique_ptr<FrameSource> m_inner;
    cv::Size m_asked;
    std::ostream& m_err;
    cv::Size m_said;  // the last size said; a camera opened again at it is not said again
};

}  // namespace

std::optional<cv::Size> parseCameraSize(const std::string& text) {
    const std::size_t by = text.find('x');
    if (by == std::string::npos) return std::nullopt;
    const std::optional<int> width = parseSide(text.substr(0, by));
    const std::optional<int> height = parseSide(text.substr(by + 1));
    if (!width || !height) return std::nullopt;
    return cv::Size(*width, *height);
}

std::string cameraSizeNote(cv::Size asked, cv::Size given) {
    if (asked == given) return "";
    return "Camera gives " + sizeText(given) + ", not the " + sizeText(asked) +
           " asked for; using " + sizeText(given) + "\n";
}

int cameraDeviceApi(int index, bool locked) {
    // cv::CAP_V4L2 is 200, cv::CAP_FIREWIRE 300: below this an index is only a camera's number.
    constexpr int kFirstBackEndNumber = 100;
    return locked || index >= kFirstBackEndNumber ? cv::CAP_V4L2 : cv::CAP_ANY;
}

bool openCameraDevice(cv::VideoCapture& capture, int index, cv::Size asked, bool locked) {
    if (!capture.open(index, cameraDeviceApi(index, locked))) return false;
    // Best effort: not every back end has a queue size to set.
    capture.set(cv::CAP_PROP_BUFFERSIZE, 1);
    capture.set(cv::CAP_PROP_FRAME_WIDTH, asked.width);
    capture.set(cv::CAP_PROP_FRAME_HEIGHT, asked.height);
    return true;
}

std::unique_ptr<FrameSource> noteCameraSize(std::unique_ptr<FrameSource> source, cv::Size asked,
                                            std::ostream& err) {
    if (!source) return source;
    return std::make_unique<SizeNotingSource>(std::move(source), asked, err);
}
