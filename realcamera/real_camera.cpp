// The tracker's poll and frame step: takes the newest frame from its source,
// keeps it as 8-bit BGR (blanked in front of a background snapshot), scores
// it for both lenses and finds the lens and glasses boxes.
#include "realcamera/real_camera.h"

#include <algorithm>
#include <iostream>
#include <opencv2/imgproc.hpp>
#include <utility>

#include "realcamera/frames/frame_format.h"
#include "realcamera/integral/integral_rows.h"
#include "realcamera/pass/background/background_filter.h"
#include "realcamera/pass/score/lens_score.h"
#include "realcamera/search/glasses_box.h"
#include "realcamera/search/lens_search.h"

RealCamera::RealCamera() : m_out(&std::cout), m_err(&std::cerr) {}

RealCamera::~RealCamera() = default;

void RealCamera::setCapture(std::unique_ptr<FrameSource> source) {
    m_capture = std::move(source);
    // A new source counts its frames from the start again.
    m_captured = CapturedFrame{};
    m_outage = FrameOutage{};
    // A pair held in the old source's pixels means nothing in the new one's.
    m_glassesTracker.reset();
}

bool RealCamera::nextFrame() {
    if (!m_capture) {
        *m_err << "no capture in nextframe";
        return false;
    }
    const FrameStatus status = m_capture->take(m_captured);
    const CaptureClock::time_point now = m_clock();
    if (status == FrameStatus::NoNewer) {
        // A live camera between frames, away, or not yet up (its open runs on
        // the capture thread): keep the last images.
        if (m_outage.nothingNew(now) == FrameOutage::Change::Paused) {
            *m_err << outagePausedLine(m_outage.hadFrame(), m_capture->cameraOpened());
        }
        return false;
    }
    if (status == FrameStatus::Failed || m_captured.image.empty()) {
        // The end of a replay or a read error: keep the last images.
        if (!m_noFrameReported) *m_err << kOutagePausedLine;
        m_noFrameReported = true;
        return false;
    }
    const bool hadFrame = m_outage.hadFrame();
    if (m_outage.frameArrived(now) == FrameOutage::Change::Resumed) {
        *m_err << outageResumedLine(hadFrame);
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
    if (!m_frame.empty() && m_frame.size() != size) m_glassesTracker.reset();
    if (!m_background.empty() && m_background.size() != size) {
        m_background.release();
        m_backgroundHls.release();
        m_backgroundBounds = {};
        *m_out << "background dropped: frame size changed\n";
    }
    // create() keeps an image of the right size and type as it is, so only the
    // first frame (or a change of size) allocates.
    m_frame.create(size, CV_8UC3);
    m_hls.create(size, CV_8UC3);
    m_trackRed.create(size, CV_8UC1);
    m_trackCyan.create(size, CV_8UC1);
    m_integral.create(size.height + 1, size.width + 1, CV_32SC1);
    m_hlsCurrent = false;
    m_scoresPending = false;
    const background::Bounds* snapshot = m_background.empty() ? nullptr : &m_backgroundBounds;
    if (snapshot && onePassAllowed()) {
        // The background test needs the frame in HLS, so the pass that copies
        // the frame in and blanks it scores it too; the score images change
        // only in trackGlasses, as before. (Without a snapshot the copy and a
        // pass in trackGlasses measure faster: one set of score images.)
        m_pendingCyan.create(size, CV_8UC1);
        m_pendingRed.create(size, CV_8UC1);
        m_scoresPending = m_pass.run(bgr, m_frame, snapshot, m_pendingCyan, m_pendingRed,
                                     m_cyanSums, m_redSums, m_pollPath.kernels);
    }
    if (!m_scoresPending) {
        bgr.copyTo(m_frame);  // without a snapshot trackGlasses scores it as it is
        if (snapshot) {
            cv::cvtColor(m_frame, m_hls, cv::COLOR_BGR2HLS);
            background::blankBackground(m_backgroundHls, m_frame, m_hls);
            m_hlsCurrent = true;
        }
    }
    return true;
}

const cv::Mat& RealCamera::hls() {
    // Blanked pixels are black in m_frame, and black converts to H = L = S = 0.
    if (!m_hlsCurrent && !m_frame.empty()) {
        cv::cvtColor(m_frame, m_hls, cv::COLOR_BGR2HLS);
        m_hlsCurrent = true;
    }
    return m_hls;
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
        m_backgroundBounds = background::toBounds(m_backgroundHls);
    } else {
        m_background.release();
        m_backgroundHls.release();
        m_backgroundBounds = {};
    }
}

void RealCamera::trackGlasses(float& glassesX, float& glassesY, float& glassesW, float& glassesH,
                              float& cyanX, float& cyanY, float& cyanW, float& cyanH, float& redX,
                              float& redY, float& redW, float& redH) {
    // Before the first frame there is nothing to score; unchanged outputs
    // read as "no lens found".
    m_cyanFound = m_redFound = false;
    if (m_frame.empty() || m_trackCyan.empty() || m_trackRed.empty()) return;
    bool onePass = false;
    const bool seeding = learningContinuously() && !m_colours.any();
    if (m_trackerKind == TrackerKind::Glasses && (m_colours.any() || seeding)) {
        // Learned colours score from HLS; a pass's pending scores are the fixed ones.
        m_scoresPending = false;
        const colours::LearnedColours& used = seeding ? colours::seedColours() : m_colours;
        // In one pass from the frame, unless its HLS is at hand already (a
        // snapshot blanked it through HLS); learning converts it when it learns.
        onePass = !m_hlsCurrent && onePassAllowed() &&
                  m_learnedPass.run(m_frame, used, m_trackCyan, m_trackRed, m_cyanSums, m_redSums,
                                    m_pollPath.kernels);
        if (!onePass) {
            colours::scoreWithColours(hls(), used, m_trackCyan, m_trackRed, m_pollPath.kernels);
        }
    } else {
        onePass = scoreInOnePass();
        if (!onePass) lens::scoreLenses(hls(), m_trackCyan, m_trackRed, m_pollPath.kernels);
    }
    if (m_trackerKind == TrackerKind::Glasses) {
        trackPair(onePass, cyanX, cyanY, cyanW, cyanH, redX, redY, redW, redH);
    } else {
        m_cyanFound =
            findLens(m_trackCyan, onePass ? &m_cyanSums : nullptr, cyanX, cyanY, cyanW, cyanH);
        m_redFound = findLens(m_trackRed, onePass ? &m_redSums : nullptr, redX, redY, redW, redH);
    }
    const TrackBox glasses =
        lens::glassesBoxOf({cyanX, cyanY, cyanW, cyanH}, {redX, redY, redW, redH}, m_mirrored);
    glassesW = glasses.w;
    glassesH = glasses.h;
    glassesX = glasses.x;
    glassesY = glasses.y;
    followPair({cyanX, cyanY, cyanW, cyanH}, {redX, redY, redW, redH});
}

bool RealCamera::scoreInOnePass() {
    if (m_scoresPending) {
        // The score buffers trade places instead of being copied; the pass
        // left their integrals in place. A second trackGlasses on the frame
        // scores anew.
        std::swap(m_pendingCyan, m_trackCyan);
        std::swap(m_pendingRed, m_trackRed);
        m_scoresPending = false;
        return true;
    }
    // Without a snapshot m_frame is scored as it stands; with one it was
    // blanked already, and black pixels score 0 as blanked HLS pixels do.
    if (!onePassAllowed()) return false;
    return m_pass.run(m_frame, m_frame, nullptr, m_trackCyan, m_trackRed, m_cyanSums, m_redSums,
                      m_pollPath.kernels);
}

bool RealCamera::onePassAllowed() const { return m_pollPath.onePass && lens::FramePass::pays(); }

void RealCamera::writeBox(const lens::Square& square, int width, int height, float& x, float& y,
                          float& w, float& h) {
    const TrackBox box = lens::toTrackBox(square, width, height);
    x = box.x;
    y = box.y;
    w = box.w;
    h = box.h;
}

bool RealCamera::findLens(const cv::Mat& score, const lens::SharedRowIntegral* sums, float& x,
                          float& y, float& w, float& h) {
    lens::Square square;
    const bool found = sums
                           ? lens::findBestSquareWith(score, *sums, 0, square, m_pollPath.kernels)
                           : lens::findBestSquare(score, 0, m_integral, square, m_pollPath.kernels);
    if (!found) return false;
    writeBox(square, score.cols, score.rows, x, y, w, h);
    return true;
}
