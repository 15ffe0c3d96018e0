#pragma once
// The anaglyph methods a viewer can pick, and their names on the command line
// and in the menu, in one table.
#include <array>
#include <optional>
#include <string>

namespace stereo {

enum class AnaglyphMethod {
    RedCyanDubois,
    RedCyanHalf,
    RedCyanOptimized,
    AmberBlueDubois,
    GreenMagentaDubois,
};

struct AnaglyphMethodName {
    AnaglyphMethod method;
    const char* value;  // on the command line and in the settings file
    const char* label;  // in the menu
};

constexpr int kAnaglyphMethodCount = 5;

// Every method once, in menu order.
const std::array<AnaglyphMethodName, kAnaglyphMethodCount>& anaglyphMethodNames();

const char* methodValue(AnaglyphMethod method);
const char* methodLabel(AnaglyphMethod method);
// The method a command-line value names; nothing for an unknown value.
std::optional<AnaglyphMethod> methodFromValue(const std::string& value);

}  // namespace stereo
