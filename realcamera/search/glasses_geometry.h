#pragma once

// The real size of a pair of cardboard anaglyph glasses, in millimetres: the
// one place the lens boxes of every tracker, the head pose and the test scenes
// take it from, so a lens box means the same lens whoever drew it.
namespace glasses_geometry {

// One lens: a common cardboard pair's filter is this wide and high.
inline constexpr double kLensWidthMm = 45.0;
inline constexpr double kLensHeightMm = 30.0;
// Lens centre to lens centre: an average adult's eye distance, which the
// lenses sit in front of.
inline constexpr double kLensPitchMm = 63.0;
// The card between the two lenses.
inline constexpr double kLensInnerGapMm = kLensPitchMm - kLensWidthMm;

// A lens box's size in eye distances: a tracker that finds eyes rather than
// lenses draws the box real glasses would give there.
inline constexpr double kLensWidthPerPitch = kLensWidthMm / kLensPitchMm;
inline constexpr double kLensHeightPerPitch = kLensHeightMm / kLensPitchMm;

}  // namespace glasses_geometry
