// The anaglyph methods' mixes, each with its source.
#include "stereo/anaglyph_matrices.h"

#include <algorithm>
#include <cmath>

namespace stereo {

namespace {

// Red/cyan, Dubois' least-squares projection (E. Dubois, "A projection method
// to generate anaglyph stereo images", ICASSP 2001) for a CRT and red/cyan
// glasses, with the display and filter data of W. Sanders and D. F.
// McAllister, "Producing anaglyphs from synthetic images", SPIE 5006, 2003.
const StereoMix kRedCyanDubois{
    {{{0.4561f, 0.500484f, 0.176381f},
      {-0.0400822f, -0.0378246f, -0.0157589f},
      {-0.0152161f, -0.0205971f, -0.00546856f}}},
    {{{-0.0434706f, -0.0879388f, -0.00155529f},
      {0.378476f, 0.73364f, -0.0184503f},
      {-0.0721527f, -0.112961f, 1.2264f}}},
};

// Half colour: the left eye's luma (ITU-R BT.601 weights) into red, so that
// the left eye sees its image's brightness whatever the hue, and a saturated
// red no longer glows for one eye only (the "half-colour mode" of StereoPhoto
// Maker's help, page "Optimised Anaglyph").
const StereoMix kRedCyanHalf{
    {{{0.299f, 0.587f, 0.114f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
    {{{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}},
};

// Optimized: P. Wimmer's "optimized anaglyph" (his Stereoscopic Player and
// anaglyph comparison pages, as discussed in D. F. McAllister, Y. Zhou, S.
// Sullivan, "Methods for computing color anaglyphs", SPIE 7524, 2010): red from
// the left eye's green and blue only, which drops the left image's red that
// the eye would see as rivalry, then brightened by a gamma of 1.5.
constexpr float kOptimizedRedGamma = 1.5f;
const StereoMix kRedCyanOptimized{
    {{{0.0f, 0.7f, 0.3f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
    {{{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}},
    kOptimizedRedGamma,
};

// Amber/blue (ColorCode 3-D glasses) and green/magenta (TrioScopics glasses)
// on an LCD: Dubois' least-squares matrices as he published them in 2010, in
// thousandths, for StereoPhoto Maker's custom anaglyph dialog (his photo
// pages "SPM_YB_matrix" and "SPM_GM_matrix", flickr.com/photos/e_dubois).
const StereoMix kAmberBlueDubois{
    {{{1.062f, -0.205f, 0.299f}, {-0.026f, 0.908f, 0.068f}, {-0.038f, -0.173f, 0.022f}}},
    {{{-0.016f, -0.123f, -0.017f}, {0.006f, 0.062f, -0.017f}, {0.094f, 0.185f, 0.911f}}},
};
const StereoMix kGreenMagentaDubois{
    {{{-0.062f, -0.158f, -0.039f}, {0.284f, 0.668f, 0.143f}, {-0.015f, -0.027f, 0.021f}}},
    {{{0.529f, 0.705f, 0.024f}, {-0.016f, -0.015f, -0.065f}, {0.009f, 0.075f, 0.937f}}},
};

// What glColorMask lets through in the viewer's two passes.
const StereoMix kRedGreenMask{
    {{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
    {{{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
};
const StereoMix kRedCyanMask{
    {{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
    {{{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}},
};
const StereoMix kFullColourMask{
    {{{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.5f}}},
    {{{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.5f}}},
};

float row(const std::array<float, 3>& weights, Rgb c) {
    return weights[0] * c.r + weights[1] * c.g + weights[2] * c.b;
}

float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

const StereoMix& mixFor(AnaglyphMethod method) {
    switch (method) {
        case AnaglyphMethod::RedCyanDubois:
            return kRedCyanDubois;
        case AnaglyphMethod::RedCyanHalf:
            return kRedCyanHalf;
        case AnaglyphMethod::RedCyanOptimized:
            return kRedCyanOptimized;
        case AnaglyphMethod::AmberBlueDubois:
            return kAmberBlueDubois;
        case AnaglyphMethod::GreenMagentaDubois:
            return kGreenMagentaDubois;
    }
    return kRedCyanDubois;
}

const StereoMix& maskMix(ColourMask mask) {
    switch (mask) {
        case ColourMask::RedGreen:
            return kRedGreenMask;
        case ColourMask::RedCyan:
            return kRedCyanMask;
        case ColourMask::FullColour:
            return kFullColourMask;
    }
    return kRedGreenMask;
}

const char* maskValue(ColourMask mask) {
    switch (mask) {
        case ColourMask::RedGreen:
            return "red-green";
        case ColourMask::RedCyan:
            return "red-cyan";
        case ColourMask::FullColour:
            return "full";
    }
    return "red-green";
}

Rgb mixPixel(const StereoMix& mix, Rgb left, Rgb right) {
    Rgb out{unit(row(mix.left[0], left) + row(mix.right[0], right)),
            unit(row(mix.left[1], left) + row(mix.right[1], right)),
            unit(row(mix.left[2], left) + row(mix.right[2], right))};
    if (mix.redGamma != 1.0f) out.r = std::pow(out.r, 1.0f / mix.redGamma);
    return out;
}

}  // namespace stereo
