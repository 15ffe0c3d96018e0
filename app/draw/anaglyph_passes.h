#pragma once

#include <GL/gl.h>

#include <functional>
#include <iosfwd>

#include "camera/camera.h"
#include "camera/vec3.h"
#include "realcamera/search/track_box.h"
#include "smoothing/head_smoother.h"
#include "stereo/mask_channels.h"
#include "stereo/stereo_eye.h"

// The classic view's passes, drawn with the camera's look-at from its eyes.

// What the two eye passes follow: the head's boxes against the calibration.
struct AnaglyphView {
    const Camera& camera;
    smoothing::HeadBoxes head;  // the boxes that move and skew the eyes
    TrackBox calibGlasses;
    TrackBox calibRed;
    TrackBox calibCyan;
    bool centered;  // head coupling on: the eyes move and skew
    bool mirrored;  // the camera's picture comes flipped left to right (--mirror)
};

// Both eyes of one frame: each moved by the glasses and skewed by its own lens.
struct ClassicEyes {
    Vec3 eye[2];  // left, right
    Vec3 target;  // both converge on it
    Vec3 up;
    GLfloat skew[2][16];
    bool centered;
};
// A box's offset from its calibrated place in image fractions, as an unmirrored camera would
// see it: with a mirrored picture the box's corner is that of its other edge, and its
// movement runs the other way.
Vec3 headOffset(const TrackBox& tracked, const TrackBox& calibrated, bool mirrored);

// The eyes of this frame; the shear's head offset lines (left, then right) go to out.
ClassicEyes classicEyes(const AnaglyphView& view, Vec3 up, Vec3 side, std::ostream& out);
// One eye's pass under the current colour mask; drawModel draws the model
// under the current modelview.
void drawClassicEye(const ClassicEyes& eyes, stereo::StereoEye eye,
                    const std::function<void()>& drawModel);

// The colour-mask anaglyph: the eye each lens shows (the left lens the left
// eye, unless swapped) drawn into that lens's channels, each pass by pass(eye).
void drawMaskedPasses(const stereo::MaskChannels& channels, bool swapEyes,
                      const std::function<void(stereo::StereoEye)>& pass);
// One pass from the camera's own position, every channel on.
void drawFullColourPass(const Camera& camera, Vec3 up, const std::function<void()>& drawModel);
