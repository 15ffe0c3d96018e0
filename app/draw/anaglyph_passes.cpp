// The classic stereo passes: the left eye into red, the right into green (and blue for red/cyan
// glasses), both moved by the glasses' offset and each skewed by its own lens's offset; and the
// full-colour pass from the camera itself.
#include "app/draw/anaglyph_passes.h"

#include <GL/glu.h>

namespace {

// Both eyes follow the glasses, against the direction they moved in the image.
constexpr float kEyeShiftPerOffset = -2.0f;

Vec3 displaced(Vec3 eye, Vec3 offset, Vec3 side, Vec3 up) {
    return eye + (kEyeShiftPerOffset * offset.x) * side + (kEyeShiftPerOffset * offset.y) * up;
}

void look_at(Vec3 eye, Vec3 target, Vec3 up) {
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
}

Vec3 offset_of(const TrackBox& tracked, const TrackBox& calibrated) {
    return {tracked.x - calibrated.x, tracked.y - calibrated.y, 0.0f};
}

}  // namespace

void drawAnaglyphPasses(const AnaglyphView& view, Vec3 up, Vec3 side,
                        const std::function<void()>& drawModel, std::ostream& out) {
    const smoothing::HeadBoxes& head = view.head;
    const Vec3 glasses = offset_of(head.glasses, view.calibGlasses);
    const Vec3 redLens = offset_of(head.red, view.calibRed);
    const Vec3 cyanLens = offset_of(head.cyan, view.calibCyan);
    GLfloat skew[16];

    // Left eye into red.
    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
    glPushMatrix();
    Vec3 eye = view.camera.leftEye();
    const Vec3 target = view.camera.target();  // both eyes converge on the same point
    glLoadIdentity();
    Camera::shearMatrix(skew, redLens.x, redLens.y, out);
    if (view.centered) {
        eye = displaced(eye, glasses, side, up);
        glMultMatrixf(skew);  // acts on eye coordinates: applied before the look-at
    }
    look_at(eye, target, up);
    drawModel();
    glPopMatrix();
    glFlush();
    // The red image stays; only its depth must not hide the second eye's model.
    glClear(GL_DEPTH_BUFFER_BIT);

    // Right eye into green, and into blue for red/cyan glasses.
    constexpr int kRedGreenFilter = 0;
    const GLboolean blue = view.eyeFilter == kRedGreenFilter ? GL_FALSE : GL_TRUE;
    glColorMask(GL_FALSE, GL_TRUE, blue, GL_TRUE);
    Camera::shearMatrix(skew, cyanLens.x, cyanLens.y, out);
    glPushMatrix();
    eye = view.camera.rightEye();
    glLoadIdentity();
    if (view.centered) {
        eye = displaced(eye, glasses, side, up);
        glMultMatrixf(skew);
    }
    look_at(eye, target, up);
    drawModel();
    glPopMatrix();
}

void drawFullColourPass(const Camera& camera, Vec3 up, const std::function<void()>& drawModel) {
    glPushMatrix();
    const Vec3 eye = camera.position();
    const Vec3 target = camera.target();
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    drawModel();
    glPopMatrix();
}
