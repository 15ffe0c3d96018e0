// Input: mouse, keys and the menus. Only App fields change here, except the two
// settings that are GL state, which are applied at once.
#include <GL/freeglut.h>

#include "app/app.h"
#include "app/draw/stereo_choice.h"
#include "app/input_rules.h"
#include "realcamera/capture/process_quit.h"

namespace {

enum MainMenuEntry : unsigned {
    kToggleAnimation = 0,
    kToggleLighting = 1,
    kToggleCentered = 2,
    kKillBackground = 3,
    kCalibrate = 4,
    kToggleSmooth = 5,
    kToggleGlassesTracker = 6,
    kToggleWindowView = 7,
    kLearnColours = 8,
    kForgetColours = 9,
    kToggleFaceTracker = 10,
    kSwapEyes = 11,
};

}  // namespace

void App::keyboard(unsigned char key, int, int) {
    if (input_rules::isCalibrateKey(key)) {
        calibrate();
        save_state();
        return;
    }
    if (input_rules::isFullScreenKey(key)) {
        toggle_fullscreen();
        return;
    }
    if (input_rules::isLearnColoursKey(key)) {
        learn_colours();
        save_state();
        return;
    }
    if (input_rules::isQuitKey(key)) quit();
}

void App::special_key(int key, int, int) {
    if (input_rules::isScreenshotKey(key)) ++m_screenshotsPending;
}

void App::quit() {
    // Flushed here rather than left to the static destructors: whatever reads
    // a pipe or file of the output must get every line before the exit.
    m_out->flush();
    save_state();
    // The exit closes the window, which calls quit once more: nothing more to keep.
    m_statePath.clear();
    // The capture thread is stopped while every library is still whole; one
    // that does not stop in time makes quitProcess leave without tearing
    // them down under it.
    m_realCamera.setCapture(nullptr);
    // The face worker likewise: a network in the middle of a frame is waited
    // for no longer than a grab is.
    m_faceWorker.reset();
    quitProcess(0);
}

void App::mouse(int button, int state, int x, int y) {
    m_buttons = input_rules::nextButtonMask(m_buttons, button, state);
    m_targetPos.z = input_rules::wheelDepth(m_targetPos.z, button);
    m_lastX = x;
    m_lastY = y;
}

void App::motion(int x, int y) {
    const input_rules::ViewTarget moved =
        input_rules::drag({m_targetPos, m_targetRot}, m_buttons, x - m_lastX, y - m_lastY);
    m_targetPos = moved.pos;
    m_targetRot = moved.rot;
    m_lastX = x;
    m_lastY = y;
}

void App::menu(int value) {
    // Unsigned, so negative values fall outside like any other unknown entry.
    switch (static_cast<unsigned>(value)) {
        case kToggleAnimation:
            toggle_animation();
            break;
        case kToggleLighting:
            toggle_lighting();
            break;
        case kToggleCentered:
            toggle_centered();
            break;
        case kKillBackground:
            m_realCamera.killBackground();
            break;
        case kCalibrate:
            calibrate();
            break;
        case kToggleSmooth:
            toggle_smooth();
            break;
        case kToggleGlassesTracker:
            toggle_glasses_tracker();
            break;
        case kToggleWindowView:
            toggle_window_view();
            break;
        case kLearnColours:
            learn_colours();
            break;
        case kForgetColours:
            *m_out << m_realCamera.forgetColours() << "\n";
            break;
        case kToggleFaceTracker:
            toggle_face_tracker();
            break;
        case kSwapEyes:
            m_swapEyes = !m_swapEyes;
            break;
        default:
            return;
    }
    save_state();
}

void App::toggle_animation() { m_animate = !m_animate; }

void App::toggle_glasses_tracker() {
    const bool glasses = m_realCamera.m_trackerKind == TrackerKind::Glasses;
    m_realCamera.setTracker(glasses ? TrackerKind::Classic : TrackerKind::Glasses);
}

void App::learn_colours() { *m_out << m_realCamera.learnColoursNow() << "\n"; }

void App::toggle_lighting() {
    m_lighting = !m_lighting;
    if (m_lighting) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
}

// GLUT then reshapes the window: App::resize follows with the viewport, the
// aspect ratio and, through the viewport, the camera panel. An App driven
// without a GLUT window (as the unit tests drive it) has nothing to toggle.
void App::toggle_fullscreen() {
    if (glutGet(GLUT_INIT_STATE) != 0 && glutGetWindow() != 0) glutFullScreenToggle();
}

void App::toggle_centered() { m_centered = !m_centered; }

void App::calibrate() {
    // Smoothing on, the rest is the filtered boxes, applied at once: no easing
    // across a calibration, the offsets are zero on the next frame.
    if (m_smooth) m_headSmoother.settle();
    const smoothing::HeadBoxes rest = head_boxes();
    m_calibCyan = rest.cyan;
    m_calibRed = rest.red;
    m_calibGlasses = rest.glasses;
    // The pose sent is the head's offset from where it is now.
    m_poseRest = restOf(m_poseEyes.eyes());
    if (face_tracking() && m_facePose) m_faceRest = *m_facePose;
}

void App::set_model(int value) { m_model = value; }

void App::set_draw_mode(int value) {
    m_polygonMode = value == 0 ? GL_LINE : GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, m_polygonMode);
}

void App::set_eye_filter(int value) { m_eyeFilter = value; }

void App::set_stereo_output(int value) {
    if (value < 0 || value >= stereo::kStereoOutputCount) return;
    const auto output = static_cast<stereo::StereoOutput>(value);
    if (output == stereo::StereoOutput::Quad && !windowIsQuadBuffered()) {
        *m_err << "Stereo output quad: the window has no quad-buffered stereo visual; the "
               << stereo::stereoOutputName(m_stereoOutput) << " output stays\n";
        return;
    }
    m_stereoOutput = output;
}

void App::set_camera_output(bool panel, bool scene) {
    m_cameraPanel = panel;
    m_cameraInScene = scene;
}

void App::set_camera_filter(int value) {
    if (value != m_cameraFilter) m_textureStale = true;
    m_cameraFilter = value;
}
