#include "app/viewer_options.h"

ViewerOptions viewerOptionsFromEnvironment() {
    ViewerOptions options;
    options.capture = captureSettingsFromEnvironment();
    options.stats = environmentFlag("ANAGLYPH_STATS");
    options.smooth = environmentFlag("ANAGLYPH_SMOOTH");
    options.debug = environmentFlag("ANAGLYPH_DEBUG");
    options.window = windowViewOptionsFromEnvironment();
    options.still = environmentFlag("ANAGLYPH_STILL");
    return options;
}
