#include "realcamera/real_camera.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <opencv2/imgproc.hpp>

#include "realcamera/background_filter.h"
#include "realcamera/frame_format.h"
#include "realcamera/lens_score.h"
#include "realcamera/lens_search.h"

namespace {

// A broken internal invariant of the tracker: report it the way assert() does
// and stop, also in builds where assert() is compiled out.
[[noreturn]] void consistencyFailed(const char* condition) {
    std::cerr << "realcamera: Assertion `" << condition << "' failed." << std::endl;
    std::abort();
}

}  // namespace

RealCamera::RealCamera() : m_out(&std::cout), m_err(&std::cerr) {}

RealCamera::~RealCamera() = default;

void RealCamera::setCapture(std::unique_ptr<FrameSource> source) {
    m_capture = std::move(source);
    // A new source counts its frames from the start again.
    m_captured = CapturedFrame{};
    m_outage = FrameOutage{};
}

bool RealCamera::nextFrame() {
    if (!m_capture) {
        *m_err << "no capture in nextframe";
        return false;
    }
    const FrameStatus status = m_capture->take(m_captured);
    const CaptureClock::time_point now = m_clock();
    if (status == FrameStatus::NoNewer) {
        // A live camera between frames, or away: keep the last images.
        if (m_outage.nothingNew(now) == FrameOutage::Change::Paused) {
            *m_err << "Camera delivered no frame; tracking paused\n";
        }
        return false;
    }
    if (status == FrameStatus::Failed || m_captured.image.empty()) {
        // The end of a replay or a read error: keep the last images.
        if (!m_noFrameReported) *m_err << "Camera delivered no frame; tracking paused\n";
        m_noFrameReported = true;
        return false;
    }
    if (m_outage.frameArrived(now) == FrameOutage::Change::Resumed) {
        *m_err << "Camera frames again; tracking resumed\n";
    }
    m_frameAge = now - m_captured.arrival;
    m_frameSequence = m_captured.sequence;
    return processFrame(m_captured.image);
}

bool RealCamera::processFrame(const cv::Mat& frame) {
    cv::Mat bgr;
    std::string why;
    if (!toBgr8(frame, bgr, why)) {
        const int type = frame.empty() ? -1 : frame.type();
        if (std::find(m_reportedFrameTypes.begin(), m_reportedFrameTypes.end(), type) ==
            m_reportedFrameTypes.end()) {
            *m_err << "Camera frame skipped: " << why << "\n";
            m_reportedFrameTypes.push_back(type);
        }
        return false;
    }
    m_noFrameReported = false;

    const cv::Size size = bgr.size();
    if (!m_background.empty() && m_background.size() != size) {
        m_background.release();
        m_backgroundHls.release();
        *m_out << "background dropped: frame size changed\n";
    }
    // create() keeps an image of the right size and type as it is, so only the
    // first frame (or a change of size) allocates.
    m_frame.create(size, CV_8UC3);
    m_hls.create(size, CV_8UC3);
    m_trackRed.create(size, CV_8UC1);
    m_trackCyan.create(size, CV_8UC1);
    m_integral.create(size.height + 1, size.width + 1, CV_32SC1);

    bgr.copyTo(m_frame);
    cv::cvtColor(m_frame, m_hls, cv::COLOR_BGR2HLS);
    if (m_trackCyan.step != m_trackRed.step) {
        consistencyFailed("stepTrack==m_trackRed->widthStep/sizeof(uchar)");
    }
    if (!m_background.empty()) background::blankBackground(m_backgroundHls, m_frame, m_hls);
    return true;
}

const cv::Mat* RealCamera::image(int which) {
    const cv::Mat* selected = nullptr;
    switch (which) {
        case 0:
            selected = &m_frame;
            break;
        case 1:
            selected = &m_trackCyan;
            break;
        case 2:
            selected = &m_trackRed;
            break;
        default:
            *m_out << "rc:image: ups\n";
            return nullptr;
    }
    return selected->empty() ? nullptr : selected;
}

void RealCamera::killBackground() {
    if (m_frame.empty()) return;
    *m_out << "kill background\n";
    if (m_background.empty()) {
        *m_out << "background created\n";
        m_frame.copyTo(m_background);
        cv::cvtColor(m_background, m_backgroundHls, cv::COLOR_BGR2HLS);
    } else {
        m_background.release();
        m_backgroundHls.release();
    }
}

void RealCamera::trackGlasses(float& glassesX, float& glassesY, float& glassesW, float& glassesH,
                              float& cyanX, float& cyanY, float& cyanW, float& cyanH, float& redX,
                              float& redY, float& redW, float& redH) {
    // Before the first frame there is nothing to score; unchanged outputs
    // read as "no lens found".
    m_cyanFound = m_redFound = false;
    if (m_hls.empty() || m_trackCyan.empty() || m_trackRed.empty()) return;
    const size_t stepTrack = m_trackCyan.step;
    if (stepTrack != m_trackRed.step) {
        consistencyFailed("stepTrack==m_trackRed->widthStep/sizeof(uchar)");
    }
    lens::scoreLenses(m_hls, m_trackCyan, m_trackRed);
    m_cyanFound = findLens(m_trackCyan, cyanX, cyanY, cyanW, cyanH, 0);
    m_redFound = findLens(m_trackRed, redX, redY, redW, redH, 0);
    const TrackBox glasses =
        lens::glassesBox({cyanX, cyanY, cyanW, cyanH}, {redX, redY, redW, redH});
    glassesW = glasses.w;
    glassesH = glasses.h;
    glassesX = glasses.x;
    glassesY = glasses.y;
}

bool RealCamera::findLens(const cv::Mat& score, float& x, float& y, float& w, float& h,
                          int firstColumn) {
    lens::Square square;
    if (!lens::findBestSquare(score, firstColumn, m_integral, square)) return false;
    const TrackBox box = lens::toTrackBox(square, score.cols, score.rows);
    x = box.x;
    y = box.y;
    w = box.w;
    h = box.h;
    return true;
}
