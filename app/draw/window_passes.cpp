// The window view's passes: the screen as a window into the scene. Each eye
// gets an off-axis frustum through the window's rectangle on the screen, in
// millimetres of the real desk, so a point in the screen plane stays where it
// is on the glass while the head moves, and points behind and in front shift
// as through a window. The model sits with its centre in the screen plane.
#include <GL/glu.h>

#include "app/app.h"
#include "camera/window_projection.h"
#include "model/teapot_size.h"
#include "pose/pose_eyes.h"

namespace {

// Desk depths the frusta keep: 1 cm in front of the eye to 100 m behind it.
constexpr double kNearMm = 10.0;
constexpr double kFarMm = 100000.0;
// How far the untouched view controls put the model in front of the classic
// eye, in model units: moved back by this, the model's centre is in the screen.
constexpr float kRestDepthUnits = 5.0f;
constexpr int kFullColourFilter = 2;
constexpr int kRedGreenFilter = 0;

Vec3 midpoint(Vec3 a, Vec3 b) { return 0.5f * (a + b); }

// The boxes the built-in models fill, as models.cpp lays them out.
constexpr Bounds kTeapotBounds{
    {-1.5f, -0.5f * kTeapotExtentY, -0.5f * kTeapotExtentZ},
    {kTeapotExtentX - 1.5f, 0.5f * kTeapotExtentY, 0.5f * kTeapotExtentZ}};
constexpr Bounds kBoxBounds{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
constexpr Bounds kTableBounds{{-0.75f, -0.73f, -0.4f}, {0.75f, 0.0f, 0.4f}};

}  // namespace

Bounds App::model_bounds() const {
    switch (m_model) {
        case 1:
            return kBoxBounds;
        case 2:
            return kTableBounds;
        case kLoadedModel:
            if (m_modelBuffers.ready()) return m_loadedModelBounds;
            return kTeapotBounds;
        default:
            return kTeapotBounds;
    }
}

DeskPixels App::desk_pixels() {
    const WindowViewOptions& options = m_options.window;
    return withScreenMm(m_deskPixels(), options.screenWidthMm, options.screenHeightMm);
}

WebcamModel App::webcam_model(const DeskPixels& desk) const {
    WebcamModel webcam;
    webcam.screenHeightMm = desk.screenHeightMm;
    webcam.horizontalFovDeg = m_options.window.cameraFovDeg;
    webcam.mirrored = m_options.head.mirror;
    webcam.offsetXMm = m_options.head.cameraOffsetXMm;
    webcam.offsetYMm = m_options.head.cameraOffsetYMm;
    const cv::Mat& frame = m_realCamera.m_frame;
    if (!frame.empty()) webcam.imageAspect = static_cast<float>(frame.cols) / frame.rows;
    return webcam;
}

EyePair App::follow_eyes(const DeskPixels& desk) {
    const WebcamModel webcam = webcam_model(desk);
    const smoothing::HeadBoxes head = head_boxes();
    m_trackedEyes.update(webcam, centreOf(head.red), m_realCamera.m_redFound, centreOf(head.cyan),
                         m_realCamera.m_cyanFound);
    // Head coupling off: the eyes of a viewer at rest, the scene stays still.
    if (!m_centered) return restingEyes(m_trackedEyes.ipd());
    return m_trackedEyes.eyes();
}

void App::toggle_window_view() {
    m_windowView = !m_windowView;
    m_modelAnchored = false;  // back in the window view, the model is set where the window is
}

void App::draw_window_passes() {
    const DeskPixels desk = desk_pixels();
    const ScreenRect window = windowOnScreen(desk);
    const EyePair eyes = follow_eyes(desk);
    if (!m_modelAnchored || m_anchorUntilFullScreen) {
        m_modelAnchor = anchorIn(window.left, window.right, window.bottom, window.top);
        m_modelAnchored = true;
        const bool coversScreen =
            desk.windowWidth >= desk.screenWidth && desk.windowHeight >= desk.screenHeight;
        if (coversScreen) m_anchorUntilFullScreen = false;
    }
    const float scale = modelScaleMm(model_bounds(), m_modelAnchor.windowHeightMm);
    if (m_eyeFilter == kFullColourFilter) {
        window_pass(window, midpoint(eyes.left, eyes.right), scale);
        return;
    }
    // The same two head-offset lines as the classic view, against the calibration.
    const smoothing::HeadBoxes head = head_boxes();
    GLfloat unusedSkew[16];
    Camera::shearMatrix(unusedSkew, head.red.x - m_calibRed.x, head.red.y - m_calibRed.y, *m_out);
    Camera::shearMatrix(unusedSkew, head.cyan.x - m_calibCyan.x, head.cyan.y - m_calibCyan.y,
                        *m_out);

    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
    window_pass(window, eyes.left, scale);
    glFlush();
    glClear(GL_DEPTH_BUFFER_BIT);  // the red image stays
    const GLboolean blue = m_eyeFilter == kRedGreenFilter ? GL_FALSE : GL_TRUE;
    glColorMask(GL_FALSE, GL_TRUE, blue, GL_TRUE);
    window_pass(window, eyes.right, scale);
}

void App::window_pass(const ScreenRect& window, Vec3 eye, float modelScale) {
    // An eye on or behind the glass has no window to look through.
    if (eye.z < kNearestEyeDepthMm) eye.z = kNearestEyeDepthMm;
    const Frustum frustum = frustumThrough(window, eye, kNearMm, kFarMm);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glFrustum(frustum.left, frustum.right, frustum.bottom, frustum.top, frustum.zNear,
              frustum.zFar);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(-eye.x, -eye.y, -eye.z);
    // Lit normals stay unit length under the model's uniform scale.
    glEnable(GL_RESCALE_NORMAL);
    // The model in the desk: at its anchor, in mm, turned, panned and zoomed by
    // the view controls as the classic eye sees it, about its own centre.
    glTranslatef(m_modelAnchor.centre.x, m_modelAnchor.centre.y, 0.0f);
    glScalef(modelScale, modelScale, modelScale);
    glTranslatef(0.0f, 0.0f, kRestDepthUnits);
    const Vec3 from = m_camera.position();
    const Vec3 to = m_camera.target();
    const Vec3 up = m_camera.up();
    gluLookAt(from.x, from.y, from.z, to.x, to.y, to.z, up.x, up.y, up.z);
    const Vec3 centre = model_bounds().centre();
    glTranslatef(-centre.x, -centre.y, -centre.z);
    draw_model();
    glDisable(GL_RESCALE_NORMAL);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
