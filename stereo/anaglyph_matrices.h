#pragma once
// The colour mixes of the anaglyph methods: for each, what the left and the
// right eye's images add to each output channel. Applied to the colour values
// as drawn (no linearisation):
//   out = clamp(left * leftEye + right * rightEye, 0, 1),
// then, for the one method that has it, red = red^(1 / redGamma).
// Where every number comes from: docs/stereo_sources.md.
#include <array>

#include "stereo/anaglyph_method.h"

namespace stereo {

// Rows are the output's R, G, B; columns the input's R, G, B.
using Matrix3 = std::array<std::array<float, 3>, 3>;

struct StereoMix {
    Matrix3 left;
    Matrix3 right;
    // The optimized method brightens its red, seen through the red filter
    // only, by this gamma; 1 leaves red as the matrices give it.
    float redGamma = 1.0f;
};

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

const StereoMix& mixFor(AnaglyphMethod method);

// The viewer's colour-mask filters ("Eye Separation Filter") written as mixes,
// so that the crosstalk bench can weigh them with the same rule. Full colour
// draws one view from between the eyes: here the mean of the two eyes' images.
enum class ColourMask { RedGreen, RedCyan, FullColour };
constexpr int kColourMaskCount = 3;
const StereoMix& maskMix(ColourMask mask);
const char* maskValue(ColourMask mask);  // the viewer's --filter value

// One pixel, colour values in [0, 1].
Rgb mixPixel(const StereoMix& mix, Rgb left, Rgb right);

}  // namespace stereo
