// The window view's passes: the screen as a window into the scene. Each eye
// gets an off-axis frustum through the window's rectangle on the screen, in
// millimetres of the real desk, so a point in the screen plane stays where it
// is on the glass while the head moves, and points behind and in front shift
// as through a window. The model sits with its centre in the screen plane.
#include "app/draw/window_passes.h"

#include <GL/glu.h>

#include "camera/window_projection.h"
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

}  // namespace

void anchorToWindow(const DeskPixels& desk, const ScreenRect& window, ModelAnchor& anchor,
                    bool& anchored, bool& untilFullScreen) {
    if (anchored && !untilFullScreen) return;
    anchor = anchorIn(window.left, window.right, window.bottom, window.top);
    anchored = true;
    const bool coversScreen =
        desk.windowWidth >= desk.screenWidth && desk.windowHeight >= desk.screenHeight;
    if (coversScreen) untilFullScreen = false;
}

void drawWindowStereo(const WindowStereo& stereo, const std::function<void(Vec3 eye)>& pass,
                      std::ostream& out) {
    const EyePair& eyes = stereo.eyes;
    if (stereo.eyeFilter == kFullColourFilter) {
        pass(midpoint(eyes.left, eyes.right));
        return;
    }
    // The same two head-offset lines as the classic view, against the calibration.
    const smoothing::HeadBoxes& head = stereo.head;
    GLfloat unusedSkew[16];
    Camera::shearMatrix(unusedSkew, head.red.x - stereo.calibRed.x, head.red.y - stereo.calibRed.y,
                        out);
    Camera::shearMatrix(unusedSkew, head.cyan.x - stereo.calibCyan.x,
                        head.cyan.y - stereo.calibCyan.y, out);

    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
    pass(eyes.left);
    glFlush();
    glClear(GL_DEPTH_BUFFER_BIT);  // the red image stays
    const GLboolean blue = stereo.eyeFilter == kRedGreenFilter ? GL_FALSE : GL_TRUE;
    glColorMask(GL_FALSE, GL_TRUE, blue, GL_TRUE);
    pass(eyes.right);
}

void drawWindowPass(const ScreenRect& window, Vec3 eye, float modelScale,
                    const WindowScene& scene) {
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
    glTranslatef(scene.anchor.centre.x, scene.anchor.centre.y, 0.0f);
    glScalef(modelScale, modelScale, modelScale);
    glTranslatef(0.0f, 0.0f, kRestDepthUnits);
    const Vec3 from = scene.camera.position();
    const Vec3 to = scene.camera.target();
    const Vec3 up = scene.camera.up();
    gluLookAt(from.x, from.y, from.z, to.x, to.y, to.z, up.x, up.y, up.z);
    const Vec3 centre = scene.modelCentre;
    glTranslatef(-centre.x, -centre.y, -centre.z);
    scene.drawModel();
    glDisable(GL_RESCALE_NORMAL);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
