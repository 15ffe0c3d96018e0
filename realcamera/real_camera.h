#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "realcamera/colours/learned_pass.h"
#include "realcamera/colours/learned_scores.h"
#include "realcamera/frames/frame_outage.h"
#include "realcamera/frames/frame_source.h"
#include "realcamera/glasses/glasses_tracker.h"
#include "realcamera/pass/background/background_filter.h"
#include "realcamera/pass/frame_pass.h"
#include "realcamera/search/track_box.h"

// The search trackGlasses runs: each lens on its own, or the pair of lenses;
// or no search of the lenses at all, the face tracker (realcamera/face/)
// giving the boxes instead.
enum class TrackerKind { Classic, Glasses, Face };

// The tracker: owns the frame source and every image the tracking
// works on. Images are empty cv::Mat until the first frame arrives; callers of
// image() only borrow them.
class RealCamera {
  public:
    RealCamera();
    ~RealCamera();

    // Hands the tracker a frame source directly (tests, replays); null = none.
    void setCapture(std::unique_ptr<FrameSource> source);
    bool hasCapture() const { return m_capture != nullptr; }

    // Takes the newest frame, copies it, converts it to HLS and blanks the
    // background when a snapshot exists. Returns whether a new frame was
    // analysed; when not (no capture, nothing newer from a live camera, an
    // ended replay) the images stay as they were.
    bool nextFrame();

    // The work of nextFrame after the grab, on a given 8-bit BGR frame; false
    // when the frame was skipped (a layout the tracker cannot read).
    bool processFrame(const cv::Mat& frame);

    // 0 the frame copy (BGR), 1 the cyan score, 2 the red score; null before the
    // first frame, and for any other selector (which writes "rc:image: ups\n").
    const cv::Mat* image(int which);

    // Takes a background snapshot of the latest frame, or drops the one held.
    void killBackground();

    // Scores both lenses, finds them and derives the glasses box. Outputs in the
    // order glasses, cyan, red, each x, y, w, h; a lens not found keeps its box.
    void trackGlasses(float& glassesX, float& glassesY, float& glassesW, float& glassesH,
                      float& cyanX, float& cyanY, float& cyanW, float& cyanH, float& redX,
                      float& redY, float& redW, float& redH);

    // The best square of one score image, as a box normalised to its size,
    // searched over sums when the one-pass scoring built them and over an
    // integral built here when null; the four outputs are written only when a
    // lens is found, and then it returns true.
    bool findLens(const cv::Mat& score, const lens::SharedRowIntegral* sums, float& x, float& y,
                  float& w, float& h);

    // The kernels the poll runs and whether it may score in one pass: the
    // fastest this processor has, unless a bench or a test asks for the
    // baseline set or for the two-step way of processors where the one pass
    // does not pay.
    struct PollPath {
        lens::Kernels kernels = lens::Kernels::Fastest;
        bool onePass = true;
    };
    PollPath m_pollPath;

    // Switches the search; the glasses tracker starts again from the whole frame.
    void setTracker(TrackerKind kind);
    TrackerKind m_trackerKind = TrackerKind::Classic;
    bool m_mirrored = false;  // the camera flips its picture: the pair's sides swap
    lens::GlassesTracker m_glassesTracker;
    cv::Mat m_cyanIntegral;  // CV_32SC1 the cyan score's own integral, for the pair search
    // The glasses tracker's search on the scored frame, over the one-pass
    // integrals or, when onePass is false, over integrals built here.
    void trackPair(bool onePass, float& cyanX, float& cyanY, float& cyanW, float& cyanH,
                   float& redX, float& redY, float& redW, float& redH);

    // Whether the last trackGlasses found each lens: a lens found where it was
    // before leaves its box as unchanged as one not found at all.
    bool m_cyanFound = false;
    bool m_redFound = false;

    // --- lens colours learned from the user's glasses ---------------------------
    // While any is learned, the glasses tracker scores with them (and the
    // score images show it); the classic tracker keeps the fixed gates.
    colours::LearnedColours m_colours;
    // Learning while the glasses tracker holds a confident pair (scoring with
    // colours::seedColours until it has learned), unless paused by forgetting.
    bool m_learnColours = false;
    bool m_learningPaused = false;
    bool learningContinuously() const {
        return m_learnColours && !m_learningPaused && m_trackerKind == TrackerKind::Glasses;
    }
    // Learns from the pair the last trackGlasses found; the line says what
    // was learned, or why nothing was.
    std::string learnColoursNow();
    // Back to the fixed gates, continuous learning paused until the next
    // learnColoursNow; the line says so.
    std::string forgetColours();
    // The lens boxes (pixels) of the last trackGlasses, when it found both.
    std::optional<std::pair<cv::Rect, cv::Rect>> m_lastPair;
    // Polls running that found the same pair (each lens near where it was).
    int m_pairRun = 0;
    bool m_reportedContinuousLearning = false;
    // After trackGlasses: the pair run, and learning while it is confident.
    void followPair(const TrackBox& cyan, const TrackBox& red);

    // The scores of m_frame and their integrals in one pass (or the pass's
    // scores taken over from the frame step); false where the pass cannot
    // reproduce cv::cvtColor.
    bool scoreInOnePass();
    // A found square as a box of an image of width x height pixels.
    static void writeBox(const lens::Square& square, int width, int height, float& x, float& y,
                         float& w, float& h);
    // Whether the pass pays on this processor and the poll path allows it.
    bool onePassAllowed() const;

    // m_frame in HLS, background pixels 0, converted when first asked for
    // after each frame: the poll itself scores straight from m_frame.
    const cv::Mat& hls();

    // Where the tracker's messages go (standard output and standard error).
    std::ostream* m_out;
    std::ostream* m_err;

    std::unique_ptr<FrameSource> m_capture;
    cv::Mat m_frame;          // CV_8UC3 BGR copy of the latest frame
    cv::Mat m_hls;            // CV_8UC3 H L S of m_frame, filled by hls()
    cv::Mat m_background;     // CV_8UC3 BGR snapshot; empty while removal is off
    cv::Mat m_backgroundHls;  // CV_8UC3 the snapshot in HLS
    cv::Mat m_trackRed;       // CV_8UC1 red-lens score
    cv::Mat m_trackCyan;      // CV_8UC1 cyan-lens score
    cv::Mat m_integral;       // CV_32SC1 (w + 1) x (h + 1) integral of a score image

    // The one-pass scoring: the snapshot as bounds, the integrals of both
    // scores, and, while a snapshot is held, the scores the frame step's pass
    // made on the way, for trackGlasses to take, with their integrals.
    lens::FramePass m_pass;
    colours::LearnedPass m_learnedPass;  // the same for learned colours, into the same integrals
    background::Bounds m_backgroundBounds;
    lens::SharedRowIntegral m_cyanSums, m_redSums;
    cv::Mat m_pendingCyan, m_pendingRed;
    bool m_scoresPending = false;
    bool m_hlsCurrent = false;

    // So that a camera outage, or a frame type the tracker cannot read, is
    // reported once instead of at every poll.
    bool m_noFrameReported = false;
    std::vector<int> m_reportedFrameTypes;

    // --- live cameras: frames taken as they arrived, and outages ------------
    std::function<CaptureClock::time_point()> m_clock = CaptureClock::now;  // tests set their own
    CapturedFrame m_captured;  // the frame taken last; its buffer goes back to the source
    // How old the frame analysed last was when it was taken, and the source's
    // count of frames delivered by then.
    CaptureClock::duration m_frameAge{};
    std::uint64_t m_frameSequence = 0;
    FrameOutage m_outage;
};
