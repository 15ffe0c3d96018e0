#pragma once

#include <functional>
#include <iosfwd>

#include "camera/camera.h"
#include "camera/model_in_window.h"
#include "camera/tracked_eyes.h"
#include "camera/window_projection.h"
#include "realcamera/search/track_box.h"
#include "smoothing/head_smoother.h"

// The window view's passes: off-axis frusta through the window's rectangle on
// the screen, in millimetres of the real desk.

// Sets the model where the window is, once, or each frame while the window
// grows to cover the screen (started in full screen).
void anchorToWindow(const DeskPixels& desk, const ScreenRect& window, ModelAnchor& anchor,
                    bool& anchored, bool& untilFullScreen);

// What one eye's pass draws and where.
struct WindowScene {
    const Camera& camera;  // the view controls' pose, as the classic eye sees the model
    ModelAnchor anchor;
    Vec3 modelCentre;  // the drawn model's centre, model units
    std::function<void()> drawModel;
};
void drawWindowPass(const ScreenRect& window, Vec3 eye, float modelScale, const WindowScene& scene);

// Which eyes the view's passes look from, against what.
struct WindowStereo {
    EyePair eyes;
    int eyeFilter;  // 0 red/green, 1 red/cyan, 2 full colour
    smoothing::HeadBoxes head;
    TrackBox calibRed;
    TrackBox calibCyan;
};
// Full colour: one pass from between the eyes; otherwise the left eye into
// red and the right into green (and blue), after the classic view's head
// offset lines to out. pass draws from one eye.
void drawWindowStereo(const WindowStereo& stereo, const std::function<void(Vec3 eye)>& pass,
                      std::ostream& out);
