#pragma once
// Displays seen through anaglyph glasses: for each eye, the light (CIE XYZ)
// each display primary, fully driven, delivers through that eye's filter.
// The crosstalk bench weighs the methods' mixes with these.
#include "stereo/anaglyph_matrices.h"

namespace stereo {

struct EyeFilters {
    const char* name;    // one line in the bench's table
    const char* source;  // where the numbers come from
    // Rows X, Y, Z; columns the display's R, G, B primaries.
    Matrix3 left;
    Matrix3 right;
    // The display without glasses, same layout; zero where a source has none.
    Matrix3 display;
    // Light of a primary driven at value v in [0, 1]: v^displayGamma of full.
    float displayGamma;
};

// A CRT and the REEL3D no. 7003 red/cyan glasses, as measured by Sanders and
// McAllister (SPIE 5006, 2003): the data Dubois' red/cyan mix is solved from.
const EyeFilters& measuredRedCyanCrt();

// Ideal block filters on the same CRT: each lens passes its own primaries
// whole and nothing of the others; the leak left is the mix's own. For the
// glasses with no published data at hand (amber/blue, green/magenta).
enum class Glasses { RedGreen, RedCyan, AmberBlue, GreenMagenta };
EyeFilters idealFilters(Glasses glasses);

// The glasses a method is made for (full colour: red/cyan, the usual pair).
Glasses glassesFor(AnaglyphMethod method);
Glasses glassesFor(ColourMask mask);

}  // namespace stereo
