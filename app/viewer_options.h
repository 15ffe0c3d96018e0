#pragma once

#include <string>

#include "realcamera/capture/capture_settings.h"
#include "realcamera/real_camera.h"

// Everything the viewer is started with. The environment gives the defaults
// (viewerOptionsFromEnvironment); the command line overrides them.
struct ViewerOptions {
    CaptureSettings capture;
    bool stats = false;       // ANAGLYPH_STATS=1: frame statistics every few seconds
    bool smooth = false;      // ANAGLYPH_SMOOTH=1: filtered, eased head motion
    std::string tracker;      // ANAGLYPH_TRACKER: "classic" (also when empty) or "glasses"
    bool debug = false;       // ANAGLYPH_DEBUG=1: let OpenCV's own log through
    bool fullscreen = false;  // start in full screen
    int model = 0;            // start values of the menu settings, as the menus number them
    int eyeFilter = 0;
    int drawMode = 0;
    std::string modelFile;  // a model file to load; empty: the built-in models only
};

// The "Model Type" value of a model file given on the command line.
constexpr int kLoadedModel = 3;

ViewerOptions viewerOptionsFromEnvironment();

// The tracker that options name; false for a name that is neither.
bool trackerFromName(const std::string& name, TrackerKind& kind);
