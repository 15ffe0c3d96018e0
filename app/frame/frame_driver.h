#pragma once

#include <GL/gl.h>

#include <functional>
#include <iosfwd>

#include "camera/camera.h"
#include "camera/vec3.h"

// One drawn frame's GL steps: the view's pose from the mouse targets, the
// passes, and the swap.

// The view controls: where they are and where the mouse wants them.
struct ViewControls {
    Vec3& pos;
    Vec3& rot;  // degrees
    Vec3 targetPos;
    Vec3 targetRot;
    float posRate;  // per second
    float rotRate;
};

// Clears the window, eases the controls toward their targets over dt, poses
// the camera from them and the turn angle (degrees), then calls
// passes(up, side); every colour channel is on again afterwards.
void drawPosedPasses(const ViewControls& view, float angle, float dt, Camera& camera,
                     const std::function<void(Vec3 up, Vec3 side)>& passes);
// Swaps the drawn frame in, calls afterSwap, reports GL errors to err and
// puts polygonMode back (the camera panel leaves line mode behind).
void presentFrame(const std::function<void()>& afterSwap, GLenum polygonMode, std::ostream& err);
