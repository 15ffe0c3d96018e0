// The one table of the anaglyph methods' names.
#include "stereo/anaglyph_method.h"

namespace stereo {

const std::array<AnaglyphMethodName, kAnaglyphMethodCount>& anaglyphMethodNames() {
    static const std::array<AnaglyphMethodName, kAnaglyphMethodCount> names{{
        {AnaglyphMethod::RedCyanDubois, "red-cyan-dubois", "Red/Cyan Dubois"},
        {AnaglyphMethod::RedCyanHalf, "red-cyan-half", "Red/Cyan Half Colour"},
        {AnaglyphMethod::RedCyanOptimized, "red-cyan-optimized", "Red/Cyan Optimized"},
        {AnaglyphMethod::AmberBlueDubois, "amber-blue-dubois", "Amber/Blue Dubois"},
        {AnaglyphMethod::GreenMagentaDubois, "green-magenta-dubois", "Green/Magenta Dubois"},
    }};
    return names;
}

namespace {

const AnaglyphMethodName& entryOf(AnaglyphMethod method) {
    for (const AnaglyphMethodName& entry : anaglyphMethodNames()) {
        if (entry.method == method) return entry;
    }
    return anaglyphMethodNames().front();  // unreachable: every enumerator is in the table
}

}  // namespace

const char* methodValue(AnaglyphMethod method) { return entryOf(method).value; }

const char* methodLabel(AnaglyphMethod method) { return entryOf(method).label; }

std::optional<AnaglyphMethod> methodFromValue(const std::string& value) {
    for (const AnaglyphMethodName& entry : anaglyphMethodNames()) {
        if (value == entry.value) return entry.method;
    }
    return std::nullopt;
}

}  // namespace stereo
