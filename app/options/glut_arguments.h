#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/options/x_geometry.h"

// GLUT's own X options (-display NAME, -geometry WxH+X+Y, -direct, ...) set
// apart from the viewer's, which CLI11 would otherwise misread (-display as
// -d -i -s ...).
struct GlutArguments {
    std::vector<const char*> ours;      // the program name, then every argument not GLUT's
    std::vector<std::string> glut;      // GLUT's, with their values, in order
    std::string display;                // the last -display given
    std::optional<XGeometry> geometry;  // the last -geometry given, read
    std::string error;                  // non-empty: the one line saying what is wrong
};

// `ours` points into `args`, which must outlive the result. After "--" every
// argument is the viewer's.
GlutArguments splitGlutArguments(const std::vector<std::string>& args, const char* program);
