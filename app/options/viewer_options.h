#pragma once

#include <string>

#include "app/options/head_options.h"
#include "app/options/window_view_options.h"
#include "realcamera/capture/capture_settings.h"
#include "realcamera/real_camera.h"
#include "smoothing/prediction.h"
#include "stereo/anaglyph_method.h"
#include "stereo/stereo_layout.h"

// The tracker is polled at most ten times a second unless asked otherwise.
constexpr int kDefaultPollMs = 100;
constexpr int kDefaultPredictMs = smoothing::kDefaultLeadMillis;
// What a variable holding no number of milliseconds leaves in its option.
constexpr int kBadMillis = -1;
// The longest poll interval or lead accepted: ten seconds.
constexpr int kMaxOptionMillis = 10000;
// "Eye Separation Filter": red/green, red/cyan and full colour, then the mixed methods.
constexpr int kFirstMethodFilter = 3;
constexpr int kEyeFilterCount = kFirstMethodFilter + stereo::kAnaglyphMethodCount;

// Everything the viewer is started with. The settings file gives the
// defaults, the environment overrides them (viewerOptionsFromEnvironment) and
// the command line overrides both.
struct ViewerOptions {
    CaptureSettings capture;
    bool stats = false;       // ANAGLYPH_STATS=1: frame statistics every few seconds
    bool smooth = false;      // ANAGLYPH_SMOOTH=1: filtered, eased head motion
    std::string tracker;      // ANAGLYPH_TRACKER: "classic" (also when empty), "glasses" or "face"
    bool debug = false;       // ANAGLYPH_DEBUG=1: let OpenCV's own log through
    bool fullscreen = false;  // start in full screen
    bool still = false;       // ANAGLYPH_STILL=1: start with the animation off
    bool learnColours = false;  // ANAGLYPH_LEARN_COLOURS=1: the glasses tracker learns lens colours
    int pollMs =
        kDefaultPollMs;  // ANAGLYPH_POLL_MS: least time between tracker polls; 0 every frame
    int predictMs =
        kDefaultPredictMs;  // ANAGLYPH_PREDICT_MS: smoothing's lead beyond the drawn frame
    int model = 0;          // start values of the menu settings, as the menus number them
    int eyeFilter = 0;
    int drawMode = 0;
    std::string modelFile;   // a model file to load; empty: the built-in models only
    std::string stereoText;  // ANAGLYPH_STEREO: the output's name, read into stereoOutput
    stereo::StereoOutput stereoOutput = stereo::StereoOutput::Anaglyph;
    bool swapEyes = false;  // ANAGLYPH_SWAP_EYES=1: each eye's image where the other's goes

    WindowViewOptions window;  // --view window and the desk it needs
    HeadOptions head;          // head pose over UDP, --mirror, --camera-offset-mm

    std::string settingsFile;  // --config FILE: the settings file to read
    bool writeConfig = false;  // --write-config: print the settings as a file and end
    bool remember = false;     // ANAGLYPH_REMEMBER=1: keep calibration, menus and window
};

// The "Model Type" value of a model file given on the command line.
constexpr int kLoadedModel = 3;

// The options the environment sets, over base: each variable that is set and
// not empty replaces its option's value; the others leave base's.
ViewerOptions viewerOptionsFromEnvironment(const ViewerOptions& base = ViewerOptions{});

// The tracker that options name; false for a name that is none of them.
bool trackerFromName(const std::string& name, TrackerKind& kind);
