// The display and filter data the crosstalk figures rest on.
#include "stereo/eye_filters.h"

namespace stereo {

namespace {

// A display's drawn value to light: the usual CRT and sRGB-like gamma.
constexpr float kDisplayGamma = 2.2f;

// W. Sanders, D. F. McAllister, "Producing anaglyphs from synthetic images",
// Stereoscopic Displays and Virtual Reality Systems X, Proc. SPIE 5006 (2003):
// the CRT's primaries and the REEL3D 7003 glasses' filters over them, in XYZ.
const EyeFilters kMeasuredRedCyanCrt{
    "CRT, REEL3D 7003 red/cyan (measured)",
    "Sanders & McAllister, SPIE 5006 (2003)",
    {{{5.42327f, 0.807004f, 0.047325f},
      {2.70972f, 0.50201f, 0.0250529f},
      {0.0000550941f, 0.000411221f, 0.00240686f}}},
    {{{0.180431f, 1.6395f, 2.00309f},
      {0.448214f, 6.31551f, 1.35757f},
      {0.289201f, 2.3925f, 11.062f}}},
    {{{11.6638f, 8.3959f, 4.65843f},
      {7.10807f, 16.6845f, 2.45008f},
      {0.527874f, 3.79124f, 24.0604f}}},
    kDisplayGamma,
};

struct Passes {
    bool r, g, b;
};

Matrix3 passing(const Matrix3& display, Passes p) {
    Matrix3 out = display;
    for (auto& row : out) {
        if (!p.r) row[0] = 0.0f;
        if (!p.g) row[1] = 0.0f;
        if (!p.b) row[2] = 0.0f;
    }
    return out;
}

}  // namespace

const EyeFilters& measuredRedCyanCrt() { return kMeasuredRedCyanCrt; }

EyeFilters idealFilters(Glasses glasses) {
    struct Pair {
        const char* name;
        Passes left, right;
    };
    Pair pair{"", {}, {}};
    switch (glasses) {
        case Glasses::RedGreen:
            pair = {"CRT, ideal red/green", {true, false, false}, {false, true, false}};
            break;
        case Glasses::RedCyan:
            pair = {"CRT, ideal red/cyan", {true, false, false}, {false, true, true}};
            break;
        case Glasses::AmberBlue:
            pair = {"CRT, ideal amber/blue", {true, true, false}, {false, false, true}};
            break;
        case Glasses::GreenMagenta:
            pair = {"CRT, ideal green/magenta", {false, true, false}, {true, false, true}};
            break;
    }
    const Matrix3& display = kMeasuredRedCyanCrt.display;
    return {pair.name,
            "block filters on the CRT of Sanders & McAllister (2003)",
            passing(display, pair.left),
            passing(display, pair.right),
            display,
            kDisplayGamma};
}

Glasses glassesFor(AnaglyphMethod method) {
    switch (method) {
        case AnaglyphMethod::AmberBlueDubois:
            return Glasses::AmberBlue;
        case AnaglyphMethod::GreenMagentaDubois:
            return Glasses::GreenMagenta;
        default:
            return Glasses::RedCyan;
    }
}

Glasses glassesFor(ColourMask mask) {
    return mask == ColourMask::RedGreen ? Glasses::RedGreen : Glasses::RedCyan;
}

}  // namespace stereo
