// The viewer's options as the environment gives them over the settings file's, and the tracker's
// names.
#include "app/options/viewer_options.h"

#include <string>

#include "app/options/environment_overlay.h"

ViewerOptions viewerOptionsFromEnvironment(const ViewerOptions& base) {
    ViewerOptions options = base;
    options.capture = captureSettingsFromEnvironment(options.capture);
    overlayFlag("ANAGLYPH_STATS", options.stats);
    overlayFlag("ANAGLYPH_SMOOTH", options.smooth);
    overlayFlag("ANAGLYPH_DEBUG", options.debug);
    options.window = windowViewOptionsFromEnvironment(options.window);
    overlayFlag("ANAGLYPH_STILL", options.still);
    overlayFlag("ANAGLYPH_LEARN_COLOURS", options.learnColours);
    overlayMillis("ANAGLYPH_POLL_MS", options.pollMs);
    overlayMillis("ANAGLYPH_PREDICT_MS", options.predictMs);
    overlayText("ANAGLYPH_TRACKER", options.tracker);
    overlayFlag("ANAGLYPH_REMEMBER", options.remember);
    overlayText("ANAGLYPH_STEREO", options.stereoText);
    overlayFlag("ANAGLYPH_SWAP_EYES", options.swapEyes);
    options.head = headOptionsFromEnvironment(options.head);
    return options;
}

bool trackerFromName(const std::string& name, TrackerKind& kind) {
    if (name.empty() || name == "classic") {
        kind = TrackerKind::Classic;
    } else if (name == "glasses") {
        kind = TrackerKind::Glasses;
    } else if (name == "face") {
        kind = TrackerKind::Face;
    } else {
        return false;
    }
    return true;
}
