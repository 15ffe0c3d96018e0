// The viewer's options as the environment gives them over the settings file's, and the tracker's
// names.
#include "app/viewer_options.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A variable that is unset or empty says nothing, so the value beneath it (the
// settings file's or the default) stays.
const char* setVariable(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? text : nullptr;
}

void overlayText(const char* name, std::string& field) {
    if (const char* text = setVariable(name)) field = text;
}

// A flag variable is on when it is exactly "1"; set to anything else it is off.
void overlayFlag(const char* name, bool& field) {
    if (const char* text = setVariable(name)) field = std::strcmp(text, "1") == 0;
}

// A whole number of milliseconds from 0 to kMaxOptionMillis; kBadMillis when
// the variable holds anything else.
void overlayMillis(const char* name, int& field) {
    const char* text = setVariable(name);
    if (text == nullptr) return;
    const std::string value(text);
    if (value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos) {
        field = kBadMillis;
        return;
    }
    const int ms = std::stoi(value);
    field = ms <= kMaxOptionMillis ? ms : kBadMillis;
}

}  // namespace

ViewerOptions viewerOptionsFromEnvironment(const ViewerOptions& base) {
    ViewerOptions options = base;
    overlayText("ANAGLYPH_CAPTURE", options.capture.location);
    overlayFlag("ANAGLYPH_CAPTURE_LOOP", options.capture.loop);
    overlayText("ANAGLYPH_RECORD", options.capture.recordFolder);
    overlayFlag("ANAGLYPH_STATS", options.stats);
    overlayFlag("ANAGLYPH_SMOOTH", options.smooth);
    overlayFlag("ANAGLYPH_DEBUG", options.debug);
    options.window = windowViewOptionsFromEnvironment(options.window);
    overlayFlag("ANAGLYPH_STILL", options.still);
    overlayMillis("ANAGLYPH_POLL_MS", options.pollMs);
    overlayMillis("ANAGLYPH_PREDICT_MS", options.predictMs);
    overlayText("ANAGLYPH_TRACKER", options.tracker);
    overlayFlag("ANAGLYPH_REMEMBER", options.remember);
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
