#pragma once

#include <optional>

#include "stereo/anaglyph_matrices.h"
#include "stereo/mask_channels.h"
#include "stereo/stereo_layout.h"

// Which passes a frame's "Eye Separation Filter" and "Stereo Output" call for.

// The anaglyph in full colour, the colour masks, or the stereo passes (each
// eye into a framebuffer, a half, a back buffer or alone).
enum class FramePath { FullColour, ColourMasks, StereoPasses };
FramePath framePath(int eyeFilter, stereo::StereoOutput output);

// The mixed method a filter value names; none for the colour masks and full colour.
std::optional<stereo::AnaglyphMethod> methodOfFilter(int eyeFilter);
// The mix a filter's stereo passes use (none mixes for full colour or the masks).
stereo::StereoMix mixOfFilter(int eyeFilter);
// The channels the colour-mask anaglyph gives each eye: the filter's own, or a
// method's nearest when it cannot be drawn.
stereo::MaskChannels maskChannelsOf(int eyeFilter);

// Whether the current GL window has a left and a right back buffer.
bool windowIsQuadBuffered();
