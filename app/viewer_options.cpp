#include "app/viewer_options.h"

#include <cstdlib>

ViewerOptions viewerOptionsFromEnvironment() {
    ViewerOptions options;
    options.capture = captureSettingsFromEnvironment();
    options.stats = environmentFlag("ANAGLYPH_STATS");
    options.smooth = environmentFlag("ANAGLYPH_SMOOTH");
    options.debug = environmentFlag("ANAGLYPH_DEBUG");
    if (const char* tracker = std::getenv("ANAGLYPH_TRACKER")) options.tracker = tracker;
    return options;
}

bool trackerFromName(const std::string& name, TrackerKind& kind) {
    if (name.empty() || name == "classic") {
        kind = TrackerKind::Classic;
    } else if (name == "glasses") {
        kind = TrackerKind::Glasses;
    } else {
        return false;
    }
    return true;
}
