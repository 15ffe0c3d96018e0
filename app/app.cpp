// The App's life outside the drawing: construction, start-up (capture, GL, the model, start
// options), smooth head motion, the pose link, the remembered state, screenshots and the
// frame statistics. Each is a thin call into its room (app/README.md).
#include "app/app.h"

#include <GL/freeglut.h>

#include <iostream>

#include "app/draw/gl_error.h"
#include "app/draw/gl_setup.h"
#include "app/frame/frame_stats_report.h"
#include "app/home/remember.h"
#include "app/home/screenshot.h"
#include "app/home/screenshot_path.h"
#include "app/links/desk_eyes.h"
#include "app/links/pose_link.h"
#include "realcamera/capture/init_capture.h"
#include "realcamera/capture/quiet_libraries.h"

namespace {

constexpr int kWebcamDevice = 0;

}  // namespace

App::App()
    : m_elapsedMillis([] { return glutGet(GLUT_ELAPSED_TIME); }),
      m_out(&std::cout),
      m_err(&std::cerr) {}

// The process end reclaims the capture, the images and the texture.
App::~App() = default;

// --- start-up ----------------------------------------------------------------

void App::init() {
    setup_gl();
    set_smooth(m_options.smooth);
    TrackerKind tracker = TrackerKind::Classic;
    if (trackerFromName(m_options.tracker, tracker)) use_tracker(tracker);
    m_realCamera.m_learnColours = m_options.learnColours;
    if (!m_modelMesh.indices.empty() && !upload_model()) {
        *m_err << "Cannot load model " << m_options.modelFile
               << ": the graphics driver could not take its triangles\n";
    }
    apply_start_options();
    if (!m_statePath.empty()) apply_remembered_state();
}

void App::open_capture() {
    // OpenCV, FFmpeg and GStreamer warn at length about every source they fail to open; the
    // viewer says it in one line of its own.
    if (!m_options.debug) quietCaptureLibraries();
    m_realCamera.m_mirrored = m_options.head.mirror;
    open_pose_link();
    // Poses received stand in for the webcam, which then stays closed.
    if (!m_options.head.receivePose) initCapture(m_realCamera, kWebcamDevice, m_options.capture);
    attach_face_worker();
}

void App::apply_start_options() {
    set_model(m_options.model);
    set_eye_filter(m_options.eyeFilter);
    set_draw_mode(m_options.drawMode);
    set_stereo_output(static_cast<int>(m_options.stereoOutput));
    m_swapEyes = m_options.swapEyes;
    if (m_options.fullscreen) glutFullScreen();
    m_windowView = m_options.window.windowView;
    m_anchorUntilFullScreen = m_options.fullscreen;
    m_trackedEyes.reset(m_options.window.ipdMm);
    if (m_options.still) m_animate = false;
}

bool App::upload_model() {
    const bool uploaded = m_modelBuffers.upload(m_modelMesh);
    m_loadedModelBounds = boundsOfPositions(m_modelMesh.positions);
    m_modelMesh = ModelMesh{};  // the GPU holds it now; a large model need not stay twice
    return uploaded;
}

void App::setup_gl() {
    setupGlState(m_polygonMode);
    m_lastTime = now_millis();
    check_gl_error("App::setup_gl", *m_err);
    m_texture = makeCameraTexture();
}

void App::resize(int width, int height) { applyWindowSize(width, height, m_camera, *m_err); }

// --- smooth head motion --------------------------------------------------------

void App::set_smooth(bool on) {
    // Starting from the boxes in use now, switching on moves nothing.
    if (on && !m_smooth) m_headSmoother.restart({m_glasses, m_cyan, m_red});
    m_smooth = on;
}

void App::on_boxes_tracked(double sampleMillis) {
    if (!m_smooth) return;
    m_headSmoother.setLeadSeconds(toSeconds<double>(m_options.predictMs));
    m_headSmoother.track({m_glasses, m_cyan, m_red}, m_realCamera.m_cyanFound,
                         m_realCamera.m_redFound, toSeconds<double>(sampleMillis));
}

void App::ease_head_boxes(float dt, Millis now) {
    if (m_smooth) m_headSmoother.ease(dt, toSeconds<double>(now));
}

smoothing::HeadBoxes App::head_boxes() const {
    if (m_smooth) return m_headSmoother.applied();
    return {m_glasses, m_cyan, m_red};
}

smoothing::HeadBoxes App::head_boxes_by_centre() const {
    if (m_smooth) return m_headSmoother.appliedByCentre();
    return {m_glasses, m_cyan, m_red};
}

// --- head pose over UDP ----------------------------------------------------------

void App::open_pose_link() {
    m_poseEyes.reset(m_options.window.ipdMm);
    openPoseLink(m_options.head, m_poseSender, m_poseReceiver, *m_err);
}

bool App::take_received_pose() {
    HeadPose pose;
    std::uint64_t dropped = 0;
    const bool got = m_poseReceiver.drain(pose, dropped);
    if (m_options.stats) {
        m_frameStats.addPoseDropped(dropped);
        m_frameStats.addPosesReceived(m_poseReceiver.goodReceived());
    }
    if (!notePoseOutage(got, m_realCamera.m_clock(), m_poseOutage, m_poseOutageSaid, *m_err)) {
        return false;
    }
    const ReceivedBoxes boxes = boxesOfReceivedPose(
        pose, m_trackedEyes.ipd(), webcam_model(desk_pixels()), m_options.head.mirror);
    m_red = boxes.red;
    m_cyan = boxes.cyan;
    m_glasses = boxes.glasses;
    m_realCamera.m_redFound = m_realCamera.m_cyanFound = true;
    return true;
}

void App::send_pose() {
    if (!m_poseSender.isOpen()) return;
    // Only the face tracker sees how the head is turned.
    const std::optional<FacePose> face = face_tracking() ? m_facePose : std::nullopt;
    sendTrackedPose(m_poseSender, m_poseEyes, webcam_model(desk_pixels()), m_red,
                    m_realCamera.m_redFound, m_cyan, m_realCamera.m_cyanFound, m_poseRest, face,
                    m_faceRest);
}

DeskPixels App::desk_pixels() {
    const WindowViewOptions& options = m_options.window;
    return withScreenMm(m_deskPixels(), options.screenWidthMm, options.screenHeightMm);
}

WebcamModel App::webcam_model(const DeskPixels& desk) const {
    return webcamOnDesk(desk, m_options.window, m_options.head, m_realCamera.m_frame);
}

// --- remembered state ------------------------------------------------------------

void App::apply_remembered_state() {
    const GivenMenuOptions given = givenMenuOptions(m_explicitOptions);
    const RememberedState& s = m_remembered;
    m_calibCyan = s.calibCyan;
    m_calibRed = s.calibRed;
    m_calibGlasses = s.calibGlasses;
    m_poseRest = s.poseRest;
    // A model file named at start is shown, whatever was shown last.
    if (!given.model && m_options.modelFile.empty() && s.model != kLoadedModel) set_model(s.model);
    if (!given.draw) set_draw_mode(s.drawMode);
    if (!given.filter) set_eye_filter(s.eyeFilter);
    set_camera_output((s.cameraOutput & 1) != 0, (s.cameraOutput & 2) != 0);
    set_camera_filter(s.cameraFilter);
    if (!given.still) m_animate = s.animate;
    if (m_lighting != s.lighting) toggle_lighting();
    m_centered = s.centered;
    if (!given.smooth) set_smooth(s.smooth);
    if (!given.tracker) {
        use_tracker(s.glassesTracker ? TrackerKind::Glasses : TrackerKind::Classic);
        if (s.faceTracker) use_tracker(TrackerKind::Face);
    }
    if (!given.view && m_windowView != s.windowView) toggle_window_view();
    if (!given.stereo) set_stereo_output(s.stereoOutput);
    if (!given.swapEyes) m_swapEyes = s.swapEyes;
    // Already within the learning's bounds: the reader refused any other.
    m_realCamera.m_colours = s.lensColours;
}

RememberedState App::current_state() const {
    RememberedState s = m_remembered;  // the window as read, until one is seen
    s.calibCyan = m_calibCyan;
    s.calibRed = m_calibRed;
    s.calibGlasses = m_calibGlasses;
    s.poseRest = m_poseRest;
    s.model = m_model;
    s.drawMode = m_polygonMode == GL_LINE ? 0 : 1;
    s.eyeFilter = m_eyeFilter;
    s.cameraOutput = (m_cameraPanel ? 1 : 0) | (m_cameraInScene ? 2 : 0);
    s.cameraFilter = m_cameraFilter;
    s.animate = m_animate;
    s.lighting = m_lighting;
    s.centered = m_centered;
    s.smooth = m_smooth;
    // With the face tracker, the tracker its toggle goes back to.
    const TrackerKind kind = m_realCamera.m_trackerKind;
    const TrackerKind lenses = kind == TrackerKind::Face ? m_trackerBeforeFace : kind;
    s.glassesTracker = lenses == TrackerKind::Glasses;
    s.faceTracker = kind == TrackerKind::Face;
    s.windowView = m_windowView;
    s.stereoOutput = static_cast<int>(m_stereoOutput);
    s.swapEyes = m_swapEyes;
    s.lensColours = m_realCamera.m_colours;
    readWindowPlace(s);
    return s;
}

void App::save_state() {
    if (m_statePath.empty()) return;
    writeRememberedState(m_statePath, current_state(), m_remembered, m_stateWriteWarned, *m_err);
}

// --- screenshots and frame statistics ----------------------------------------------

void App::take_screenshot() {
    takeScreenshot(m_camera.viewportWidth(), m_camera.viewportHeight(),
                   screenshotStem(m_model, m_options.modelFile), m_screenshotsPending, *m_out,
                   *m_err);
    m_screenshotsPending = 0;
}

void App::record_frame_stats(Millis now) {
    recordFrameStats(m_frameStats, m_frameStart, m_framePolled, m_nextStatsTime, now, *m_out);
}

void App::record_poll_stats(CaptureClock::time_point pollStart, bool newFrame) {
    recordPollStats(m_frameStats, m_framePolled, pollStart, newFrame, m_realCamera.m_frameAge,
                    m_realCamera.m_frameSequence);
}

void App::record_swap_stats() { recordSwapStats(m_frameStats, m_unshownArrival); }
