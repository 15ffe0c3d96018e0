// The stereo outputs' places in the window, and their names.
#include "stereo/stereo_layout.h"

namespace stereo {

// A function's own table: ready for users in other files' static initialisers.
const std::array<StereoOutputName, kStereoOutputCount>& stereoOutputNames() {
    static const std::array<StereoOutputName, kStereoOutputCount> names{{
        {StereoOutput::Anaglyph, "anaglyph", "Anaglyph"},
        {StereoOutput::Left, "left", "Left Eye Only"},
        {StereoOutput::Right, "right", "Right Eye Only"},
        {StereoOutput::SideBySide, "side-by-side", "Side by Side"},
        {StereoOutput::TopBottom, "top-bottom", "Top and Bottom"},
        {StereoOutput::Rows, "rows", "Alternate Rows"},
        {StereoOutput::Quad, "quad", "Quad Buffer"},
    }};
    return names;
}

bool stereoOutputFromName(const std::string& value, StereoOutput& output) {
    for (const StereoOutputName& name : stereoOutputNames()) {
        if (value == name.value) {
            output = name.output;
            return true;
        }
    }
    return false;
}

std::string stereoOutputName(StereoOutput output) {
    for (const StereoOutputName& name : stereoOutputNames()) {
        if (name.output == output) return name.value;
    }
    return "";
}

EyeViewport eyeViewport(StereoOutput output, StereoEye place, int width, int height) {
    const bool first = place == StereoEye::Left;
    if (output == StereoOutput::SideBySide) {
        const int leftWidth = width / 2;
        return first ? EyeViewport{0, 0, leftWidth, height}
                     : EyeViewport{leftWidth, 0, width - leftWidth, height};
    }
    if (output == StereoOutput::TopBottom) {
        // GL counts rows from the bottom: the top half starts above the bottom one.
        const int bottomHeight = height - height / 2;
        return first ? EyeViewport{0, bottomHeight, width, height / 2}
                     : EyeViewport{0, 0, width, bottomHeight};
    }
    return {0, 0, width, height};
}

bool fillsTheWindow(StereoOutput output) {
    return output != StereoOutput::SideBySide && output != StereoOutput::TopBottom;
}

std::vector<StereoEye> placesDrawn(StereoOutput output) {
    if (output == StereoOutput::Left) return {StereoEye::Left};
    if (output == StereoOutput::Right) return {StereoEye::Right};
    return {StereoEye::Left, StereoEye::Right};
}

int leftPlaceRowParity(int height) { return (height - 1) % 2; }

}  // namespace stereo
