#pragma once
// The viewer's own texts that the end-to-end tests wait for or compare: its
// window title and the lines it writes.

namespace viewer_text {

constexpr const char* kTitle = "OpenGL - Anaglyph";
constexpr const char* kNoCamera = "Could not initialize capturing...\n";
constexpr const char* kUsage =
    "Usage\n"
    "Right mouse button opens context menu for some settings.\n"
    "Key 'q' quits application\n";
constexpr const char* kPaused = "Camera delivered no frame; tracking paused\n";
constexpr const char* kResumed = "Camera frames again; tracking resumed\n";

}  // namespace viewer_text
