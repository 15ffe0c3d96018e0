#pragma once

#include <functional>
#include <iosfwd>

#include "camera/camera.h"
#include "camera/vec3.h"
#include "realcamera/search/track_box.h"
#include "smoothing/head_smoother.h"

// The classic view's passes, drawn with the camera's look-at from its eyes.

// What the two eye passes follow: the head's boxes against the calibration.
struct AnaglyphView {
    const Camera& camera;
    smoothing::HeadBoxes head;  // the boxes that move and skew the eyes
    TrackBox calibGlasses;
    TrackBox calibRed;
    TrackBox calibCyan;
    bool centered;  // head coupling on: the eyes move and skew
    int eyeFilter;  // 0 red/green, 1 red/cyan
};

// The left eye into red, the right into green (and blue for red/cyan);
// drawModel draws the model under the current modelview. The shear's head
// offset lines go to out.
void drawAnaglyphPasses(const AnaglyphView& view, Vec3 up, Vec3 side,
                        const std::function<void()>& drawModel, std::ostream& out);
// One pass from the camera's own position, every channel on.
void drawFullColourPass(const Camera& camera, Vec3 up, const std::function<void()>& drawModel);
