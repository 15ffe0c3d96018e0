// The App's drawing: one frame from the GLUT display callback to the swap, the passes the view
// and eye filter call for, the models and the camera panel. Each is a thin call into app/frame/
// or app/draw/ (app/README.md follows one frame through them).
#include <GL/gl.h>

#include "app/app.h"
#include "app/draw/anaglyph_passes.h"
#include "app/draw/camera_panel.h"
#include "app/draw/models.h"
#include "app/draw/stereo_choice.h"
#include "app/draw/window_passes.h"
#include "app/frame/frame_driver.h"
#include "app/frame/frame_timing.h"
#include "app/links/desk_eyes.h"

void App::display() {
    draw_frame(now_millis());
    if (m_screenshotsPending > 0) take_screenshot();
    presentFrame(
        [this] {
            if (m_options.stats) record_swap_stats();
        },
        m_polygonMode, *m_err);
}

void App::draw_frame(Millis now) {
    const float dt = begin_frame(now, m_lastTime, m_frames, m_nextFpsTime, *m_out);
    if (m_options.stats) record_frame_stats(now);
    poll_tracker(now);
    ease_head_boxes(dt, now);
    m_angle = advance_angle(m_angle, dt, m_animate);
    const ViewControls view{m_pos, m_rot, m_targetPos, m_targetRot, m_posRate, m_rotRate};
    // The framebuffers' quad covers the window: its clear would be wasted time.
    const bool passesFill = framePath(m_eyeFilter, m_stereoOutput) == FramePath::StereoPasses &&
                            stereo::fillsTheWindow(m_stereoOutput) &&
                            m_stereoPasses.framebufferFailure().empty();
    drawPosedPasses(
        view, m_angle, dt, m_camera, [this](Vec3 up, Vec3 side) { draw_passes(up, side); },
        !passesFill);
    if (m_cameraPanel) draw_camera_panel();
}

// --- the classic view ------------------------------------------------------------

void App::draw_passes(Vec3 up, Vec3 side) {
    if (m_windowView) {
        draw_window_passes();
        return;
    }
    const FramePath path = framePath(m_eyeFilter, m_stereoOutput);
    if (path == FramePath::FullColour) {
        draw_full_color_pass(up);
        return;
    }
    const AnaglyphView view{m_camera,    head_boxes(), m_calibGlasses,       m_calibRed,
                            m_calibCyan, m_centered,   m_options.head.mirror};
    const ClassicEyes eyes = classicEyes(view, up, side, *m_out);
    const auto pass = [&](stereo::StereoEye eye) {
        drawClassicEye(eyes, eye, [this] { draw_model(); });
    };
    if (path == FramePath::StereoPasses && draw_stereo_passes(pass)) return;
    // The anaglyph as the filter would draw it without framebuffers.
    if (framePath(m_eyeFilter, stereo::StereoOutput::Anaglyph) == FramePath::FullColour) {
        draw_full_color_pass(up);
    } else {
        drawMaskedPasses(maskChannelsOf(m_eyeFilter), m_swapEyes, pass);
    }
}

bool App::draw_stereo_passes(const std::function<void(stereo::StereoEye)>& pass) {
    const stereo::StereoFrame frame{m_stereoOutput, m_swapEyes, mixOfFilter(m_eyeFilter),
                                    m_camera.viewportWidth(), m_camera.viewportHeight()};
    const std::string error = m_stereoPasses.draw(frame, pass);
    if (error.empty()) return true;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the frame did not clear it
    if (!m_stereoFailureSaid) {
        *m_err << "Stereo output " << stereo::stereoOutputName(m_stereoOutput) << ": " << error
               << "; drawing the anaglyph with colour masks instead" << std::endl;
        m_stereoFailureSaid = true;
    }
    return false;
}

void App::draw_full_color_pass(Vec3 up) {
    drawFullColourPass(m_camera, up, [this] { draw_model(); });
}

void App::draw_anaglyph_passes(Vec3 up, Vec3 side) {
    const AnaglyphView view{m_camera,    head_boxes(), m_calibGlasses,       m_calibRed,
                            m_calibCyan, m_centered,   m_options.head.mirror};
    const ClassicEyes eyes = classicEyes(view, up, side, *m_out);
    drawMaskedPasses(maskChannelsOf(m_eyeFilter), m_swapEyes, [&](stereo::StereoEye eye) {
        drawClassicEye(eyes, eye, [this] { draw_model(); });
    });
}

void App::draw_camera_panel() {
    const std::optional<face::FaceDetection>& found = m_faceFound.result.face;
    if (face_tracking() && found) {
        const face::FaceMarks marks = face::faceMarksOf(*found, m_faceFound.result.frame);
        drawCameraPanel(m_texture, m_cyan, m_red, m_glasses, m_lighting, &marks);
        return;
    }
    drawCameraPanel(m_texture, m_cyan, m_red, m_glasses, m_lighting);
}

// --- the models ----------------------------------------------------------------------

void App::draw_model() { drawModelOfType(m_model, m_modelBuffers); }
void App::draw_box() { drawBox(); }
void App::draw_table() { drawTable(); }
void App::draw_teapot() { drawTeapot(); }
void App::draw_loaded_model() { m_modelBuffers.draw(); }

Bounds App::model_bounds() const {
    return modelBoundsOf(m_model, m_modelBuffers, m_loadedModelBounds);
}

// --- the window view -------------------------------------------------------------------

EyePair App::follow_eyes(const DeskPixels& desk) {
    return followHeadEyes(m_trackedEyes, webcam_model(desk), head_boxes_by_centre(),
                          m_realCamera.m_redFound, m_realCamera.m_cyanFound, m_centered);
}

void App::toggle_window_view() {
    m_windowView = !m_windowView;
    m_modelAnchored = false;  // back in the window view, the model is set where the window is
}

void App::draw_window_passes() {
    const DeskPixels desk = desk_pixels();
    const ScreenRect window = windowOnScreen(desk);
    const EyePair eyes = follow_eyes(desk);
    anchorToWindow(desk, window, m_modelAnchor, m_modelAnchored, m_anchorUntilFullScreen);
    const float scale = modelScaleMm(model_bounds(), m_modelAnchor.windowHeightMm);
    const FramePath path = framePath(m_eyeFilter, m_stereoOutput);
    const bool fullColour =
        framePath(m_eyeFilter, stereo::StereoOutput::Anaglyph) == FramePath::FullColour;
    const WindowStereo stereo{eyes,       fullColour,   maskChannelsOf(m_eyeFilter),
                              m_swapEyes, head_boxes(), m_calibRed,
                              m_calibCyan};
    const auto passFrom = [&](Vec3 eye) { window_pass(window, eye, scale); };
    if (path != FramePath::StereoPasses) {
        drawWindowStereo(stereo, passFrom, *m_out);
        return;
    }
    writeWindowOffsetLines(stereo, *m_out);
    if (draw_stereo_passes([&](stereo::StereoEye eye) { passFrom(eyeOf(eyes, eye)); })) return;
    drawWindowAnaglyph(stereo, passFrom);
}

void App::window_pass(const ScreenRect& window, Vec3 eye, float modelScale) {
    const WindowScene scene{m_camera, m_modelAnchor, model_bounds().centre(),
                            [this] { draw_model(); }};
    drawWindowPass(window, eye, modelScale, scene);
}
