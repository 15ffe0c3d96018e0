// Recording: a frame source that passes every frame on and saves a lossless
// PNG of it into a folder.
#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <ostream>
#include <vector>

#include "realcamera/capture/capture_source.h"

namespace {

constexpr const char* kFramePattern = "frame%06d.png";
// Fastest lossless setting: recording runs inside the tracker poll.
constexpr int kPngCompression = 1;

// Hands frames through unchanged and keeps a lossless copy of each one.
class RecordingSource : public FrameSource {
  public:
    RecordingSource(std::unique_ptr<FrameSource> inner, std::string folder, std::ostream& err)
        : m_inner(std::move(inner)), m_folder(std::move(folder)), m_err(err) {}

    bool read(cv::Mat& frame) override {
        if (!m_inner->read(frame)) return false;
        if (m_recording && !frame.empty()) write(frame);
        return true;
    }
    // A live source's frames are recorded as the viewer takes them, so the
    // recording holds what was tracked.
    FrameStatus take(CapturedFrame& frame) override {
        const FrameStatus status = m_inner->take(frame);
        if (status == FrameStatus::New && m_recording && !frame.image.empty()) write(frame.image);
        return status;
    }
    bool cameraOpened() const override { return m_inner->cameraOpened(); }
    bool setFrameTap(FrameTap tap) override { return m_inner->setFrameTap(std::move(tap)); }

  private:
    void write(const cv::Mat& frame) {
        char name[32];
        std::snprintf(name, sizeof name, kFramePattern, m_next);
        const std::string path = m_folder + "/" + name;
        bool written = false;
        try {
            written = cv::imwrite(path, frame, {cv::IMWRITE_PNG_COMPRESSION, kPngCompression});
        } catch (const cv::Exception&) {
            // An encoder that rejects the frame: the same as a failed write.
        }
        if (!written) {
            m_err << "Could not write " << path << "; recording stopped\n";
            m_recording = false;
            return;
        }
        ++m_next;
    }

    std::unique_ptr<FrameSource> m_inner;
    std::string m_folder;
    std::ostream& m_err;
    bool m_recording = true;
    int m_next = 0;
};

}  // namespace

std::string recordingPattern(const std::string& folder) { return folder + "/" + kFramePattern; }

std::unique_ptr<FrameSource> recordFrames(std::unique_ptr<FrameSource> source,
                                          const std::string& folder, std::ostream& err) {
    if (!source) return source;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        err << "Could not create recording folder " << folder << "; not recording\n";
        return source;
    }
    return std::make_unique<RecordingSource>(std::move(source), folder, err);
}
