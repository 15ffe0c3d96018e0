#pragma once
// The colour channels each eye writes when the anaglyph is drawn with colour
// masks: the viewer's red/green and red/cyan filters, and, for a mixed method
// that cannot be drawn (no framebuffer objects, or the shader failed), the
// masks nearest to its glasses.
#include "stereo/anaglyph_method.h"

namespace stereo {

struct MaskChannels {
    bool left[3];   // red, green, blue
    bool right[3];  // red, green, blue
};

constexpr MaskChannels kRedGreenChannels{{true, false, false}, {false, true, false}};
constexpr MaskChannels kRedCyanChannels{{true, false, false}, {false, true, true}};
constexpr MaskChannels kAmberBlueChannels{{true, true, false}, {false, false, true}};
constexpr MaskChannels kGreenMagentaChannels{{false, true, false}, {true, false, true}};

// The lenses of the method's glasses as masks.
MaskChannels fallbackChannels(AnaglyphMethod method);

// The same channels for each other's eyes: the glasses worn the other way round.
constexpr MaskChannels swapped(const MaskChannels& m) {
    return {{m.right[0], m.right[1], m.right[2]}, {m.left[0], m.left[1], m.left[2]}};
}

}  // namespace stereo
