#include "app/viewer_options.h"

ViewerOptions viewerOptionsFromEnvironment() {
    ViewerOptions options;
    options.capture = captureSettingsFromEnvironment();
    options.stats = environmentFlag("ANAGLYPH_STATS");
    options.smooth = environmentFlag("ANAGLYPH_SMOOTH");
    options.debug = environmentFlag("ANAGLYPH_DEBUG");
    return options;
}
