// The classic stereo passes: each eye moved by the glasses' offset and skewed by its own lens's
// offset; the colour-mask anaglyph (the left eye into red, the right into green, and blue for
// red/cyan glasses); and the full-colour pass from the camera itself.
#include "app/draw/anaglyph_passes.h"

#include <GL/glu.h>

#include "stereo/stereo_layout.h"

namespace {

// Both eyes follow the glasses, against the direction they moved in the image.
constexpr float kEyeShiftPerOffset = -2.0f;

Vec3 displaced(Vec3 eye, Vec3 offset, Vec3 side, Vec3 up) {
    return eye + (kEyeShiftPerOffset * offset.x) * side + (kEyeShiftPerOffset * offset.y) * up;
}

void look_at(Vec3 eye, Vec3 target, Vec3 up) {
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
}

int indexOf(stereo::StereoEye eye) { return eye == stereo::StereoEye::Left ? 0 : 1; }

}  // namespace

Vec3 headOffset(const TrackBox& tracked, const TrackBox& calibrated, bool mirrored) {
    const float x = mirrored ? (calibrated.x + calibrated.w) - (tracked.x + tracked.w)
                             : tracked.x - calibrated.x;
    return {x, tracked.y - calibrated.y, 0.0f};
}

ClassicEyes classicEyes(const AnaglyphView& view, Vec3 up, Vec3 side, std::ostream& out) {
    const smoothing::HeadBoxes& head = view.head;
    const Vec3 glasses = headOffset(head.glasses, view.calibGlasses, view.mirrored);
    const Vec3 redLens = headOffset(head.red, view.calibRed, view.mirrored);
    const Vec3 cyanLens = headOffset(head.cyan, view.calibCyan, view.mirrored);
    ClassicEyes eyes{{view.camera.leftEye(), view.camera.rightEye()},
                     view.camera.target(),
                     up,
                     {},
                     view.centered};
    Camera::shearMatrix(eyes.skew[0], redLens.x, redLens.y, out);
    Camera::shearMatrix(eyes.skew[1], cyanLens.x, cyanLens.y, out);
    if (view.centered) {
        for (Vec3& eye : eyes.eye) eye = displaced(eye, glasses, side, up);
    }
    return eyes;
}

void drawClassicEye(const ClassicEyes& eyes, stereo::StereoEye eye,
                    const std::function<void()>& drawModel) {
    const int i = indexOf(eye);
    glPushMatrix();
    glLoadIdentity();
    // Acts on eye coordinates: applied before the look-at.
    if (eyes.centered) glMultMatrixf(eyes.skew[i]);
    look_at(eyes.eye[i], eyes.target, eyes.up);
    drawModel();
    glPopMatrix();
}

void drawMaskedPasses(const stereo::MaskChannels& channels, bool swapEyes,
                      const std::function<void(stereo::StereoEye)>& pass) {
    const auto mask = [](const bool rgb[3]) {
        glColorMask(rgb[0] ? GL_TRUE : GL_FALSE, rgb[1] ? GL_TRUE : GL_FALSE,
                    rgb[2] ? GL_TRUE : GL_FALSE, GL_TRUE);
    };
    mask(channels.left);
    pass(stereo::eyeShownAt(stereo::StereoEye::Left, swapEyes));
    glFlush();
    // The first image stays; only its depth must not hide the second eye's model.
    glClear(GL_DEPTH_BUFFER_BIT);
    mask(channels.right);
    pass(stereo::eyeShownAt(stereo::StereoEye::Right, swapEyes));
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
