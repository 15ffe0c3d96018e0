// The viewer's options as the environment gives them, and the tracker's names.
#include "app/viewer_options.h"

#include <cstdlib>
#include <string>

namespace {

// A whole number of milliseconds from 0 to kMaxOptionMillis, the fallback when
// the variable is not set, kBadMillis when it holds anything else.
int environmentMillis(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    const std::string value(text);
    if (value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos) {
        return kBadMillis;
    }
    const int ms = std::stoi(value);
    return ms <= kMaxOptionMillis ? ms : kBadMillis;
}

}  // namespace

ViewerOptions viewerOptionsFromEnvironment() {
    ViewerOptions options;
    options.capture = captureSettingsFromEnvironment();
    options.stats = environmentFlag("ANAGLYPH_STATS");
    options.smooth = environmentFlag("ANAGLYPH_SMOOTH");
    options.debug = environmentFlag("ANAGLYPH_DEBUG");
    options.window = windowViewOptionsFromEnvironment();
    options.still = environmentFlag("ANAGLYPH_STILL");
    options.learnColours = environmentFlag("ANAGLYPH_LEARN_COLOURS");
    options.pollMs = environmentMillis("ANAGLYPH_POLL_MS", kDefaultPollMs);
    options.predictMs = environmentMillis("ANAGLYPH_PREDICT_MS", kDefaultPredictMs);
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
