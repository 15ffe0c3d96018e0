// Choosing where the window opens.
#include "app/links/window_start.h"

WindowStart windowStart(const std::optional<XGeometry>& geometry,
                        const std::optional<WindowPlace>& remembered, int defaultWidth,
                        int defaultHeight, int screenWidth, int screenHeight,
                        const std::vector<Monitor>& monitors) {
    WindowPlace asked{0, 0, defaultWidth, defaultHeight};
    bool positioned = false;
    const char* source = "The window";
    if (remembered) {
        asked = *remembered;
        positioned = true;
        source = "The remembered window";
    }
    if (geometry) {
        source = "-geometry";
        if (geometry->hasSize) {
            asked.width = geometry->width;
            asked.height = geometry->height;
        }
        if (geometry->hasPosition) {
            asked.x = geometryLeft(*geometry, asked.width, screenWidth);
            asked.y = geometryTop(*geometry, asked.height, screenHeight);
            positioned = true;
        }
    }
    WindowStart start;
    const Placement placed =
        placeOnMonitors(asked, positioned, monitors, screenWidth, screenHeight);
    start.place = placed.place;
    start.positioned = positioned;
    start.note = placementNote(source, asked, placed);
    return start;
}
