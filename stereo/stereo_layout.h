#pragma once
// Where each eye goes in the window for every stereo output, pure: the halves
// of side by side and top and bottom, the rows of a row-interleaved display,
// and which eye a place shows once the eyes are swapped. Viewports are in GL's
// window coordinates: x from the left, y from the BOTTOM row.
#include <array>
#include <string>
#include <vector>

#include "stereo/stereo_eye.h"

namespace stereo {

enum class StereoOutput { Anaglyph, Left, Right, SideBySide, TopBottom, Rows, Quad };

// The command-line value and the "Stereo Output" menu label of each output, in
// the enum's order (the menu's values are the enum's).
struct StereoOutputName {
    StereoOutput output;
    const char* value;
    const char* label;
};
constexpr int kStereoOutputCount = 7;
const std::array<StereoOutputName, kStereoOutputCount>& stereoOutputNames();
// False for a value that names no output.
bool stereoOutputFromName(const std::string& value, StereoOutput& output);
std::string stereoOutputName(StereoOutput output);

struct EyeViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const EyeViewport& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// The part of a width x height window that the image in place `place` fills:
// the left (or top) half is the left eye's place. Outputs that are not split
// fill the whole window.
EyeViewport eyeViewport(StereoOutput output, StereoEye place, int width, int height);

// The eye whose image is drawn in place `place`: itself, or the other when swapped.
constexpr StereoEye eyeShownAt(StereoEye place, bool swapEyes) {
    return swapEyes ? otherEye(place) : place;
}

// Whether the output's passes write every pixel of the window themselves
// (through the combining quad, or clearing each back buffer): all but the halves.
bool fillsTheWindow(StereoOutput output);

// The places an output draws, in drawing order: one for left and right alone.
std::vector<StereoEye> placesDrawn(StereoOutput output);

// For rows: GL row y (0 the bottom) is the left place's when y % 2 equals
// this, so that the window's TOP row is always the left place's.
int leftPlaceRowParity(int height);

}  // namespace stereo
