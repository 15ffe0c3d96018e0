#pragma once

#include <string>

#include "pose/pose_eyes.h"
#include "realcamera/colours/learned_scores.h"
#include "realcamera/search/track_box.h"

// What --remember keeps from one run to the next, and its text form: a
// versioned `key = value` file that the viewer alone writes.
struct RememberedState {
    // "Calibrate Position"'s rest boxes, as App starts them.
    TrackBox calibCyan{0.5f, 0.5f, 0.1f, 0.1f};
    TrackBox calibRed{0.5f, 0.5f, 0.1f, 0.1f};
    TrackBox calibGlasses{0.5f, 0.5f, 0.1f, 0.1f};
    // The head's rest that the same calibration took, from which --send-pose
    // measures the pose; a file written before it was kept has the default.
    HeadRest poseRest;

    // Every menu setting, numbered as the menus number them.
    int model = 0;         // "Model Type": teapot, box, table, the model file
    int drawMode = 0;      // "Draw Mode": wireframe, solid
    int eyeFilter = 0;     // "Eye Separation Filter": red/green, red/cyan, full colour, the mixes
    int cameraOutput = 1;  // "Camera Output To": bit 0 the panel, bit 1 the scene
    int cameraFilter = 0;  // "Camera Filter": base image, tracked cyan, tracked red
    bool animate = true;
    bool lighting = true;
    bool centered = true;
    bool smooth = false;
    bool glassesTracker = false;  // with the face tracker: the one its toggle goes back to
    bool faceTracker = false;
    bool windowView = false;
    int stereoOutput = 0;  // "Stereo Output", as stereo::StereoOutput numbers them
    bool swapEyes = false;

    // The window's place and size, in screen pixels; unknown until a window
    // was seen (a run that ended in full screen keeps the one before).
    bool hasWindow = false;
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 0;
    int windowHeight = 0;

    // Each lens's learned colour, or none learned. Read back only within
    // the bounds learning keeps to; a file written before they were kept
    // has none (and one written before the stereo outputs has the anaglyph).
    colours::LearnedColours lensColours;
};

bool operator==(const RememberedState& a, const RememberedState& b);

constexpr int kStateVersion = 1;

std::string stateText(const RememberedState& state);

// The state a text holds, or why it is damaged: a line that is not
// `key = value`, a NUL byte, an unknown or repeated key, a missing one (a truncated file),
// another version, or a value out of its range (NaN included; a lens colour
// beyond the bounds learning keeps to).
struct StateRead {
    bool ok = false;
    RememberedState state;  // the defaults when !ok
    std::string error;
};
StateRead parseStateText(const std::string& text);
