#pragma once

#include <optional>
#include <vector>

#include "realcamera/glasses/lens_candidates.h"

// Which cyan and red candidates are the two lenses of one pair of glasses:
// the rules that the shape of glasses and the speed of a head allow, in
// units of the fitted lenses themselves, so they mean the same at 35 cm and
// at 1.5 m.
namespace lens {

struct LensPair {
    Candidate cyan;
    Candidate red;
};

// Cardboard glasses have lenses 45 mm wide and 18 mm apart: their centres
// are 1.4 lens widths apart facing the camera, and a turned head shrinks the
// widths and the gap alike.
// A webcam's 4:2:0 chroma and compression smear a lens's colour by a pixel
// or two on each side, more for red than for cyan: an 11 x 8 px red lens of
// the evening scenes fits as 14 x 11. Sizes are compared after this much of
// the difference is forgiven.
constexpr double kBlurAllowancePx = 3.0;
constexpr double kMaxSizeRatio = 1.6;  // larger over smaller width: a turned head
// Larger over smaller height: the lenses' heights are alike however the head
// turns, but a small lens's height is all smear and dimming in the evening
// scenes (a cyan lens fitted 4.7 px high beside its red partner's 11).
constexpr double kMaxHeightRatio = 1.8;
constexpr double kMinCentreGap =
    1.1;  // centre to centre, in the narrower lens width (smear widens)
// The same, upper end: a wide bridge (2.2 lens widths) and the fitting's
// error. Two lens-sized patches of colour in a photograph behind the viewer
// lay 2.55 widths apart; real pairs of tracking_bench's distance and
// condition scenes fit at 2 and less.
constexpr double kMaxCentreGap = 2.4;
constexpr double kMaxHeightGap = 0.8;  // centre heights apart, in mean lens heights (~20 degrees)
constexpr double kMaxJumpShare = 0.5;  // of the frame width: no lens moves farther between polls
constexpr double kContinuityShare = 0.8;  // a nearer pair wins if it scores at least this share

// The side rule, in this one place: the webcam faces the viewer, so the red
// (left-eye) lens lies on the image's right of the cyan one. A mirrored
// camera flips this.
bool redOnExpectedSide(const LensBox& cyan, const LensBox& red, bool mirrored = false);

// Whether the two boxes can be the lenses of one pair of glasses: the side
// rule, sizes, heights and the gap within the limits above.
bool pairAllowed(const LensBox& cyan, const LensBox& red, bool mirrored = false);

// How lens-like a pair is: both candidates' qualities added, times how
// alike their sizes are (the square root of smaller over larger, widths and
// heights each).
double pairScore(const LensPair& pair);

// The allowed pair with the best score; with a last pair held, the pair
// nearest to it among those within kMaxJumpShare of the frame width that
// score at least kContinuityShare of the best of all (near or far), else
// that best. None when no pair is allowed; candidates cut by the frame are in no pair.
std::optional<LensPair> choosePair(const std::vector<Candidate>& cyan,
                                   const std::vector<Candidate>& red,
                                   const std::optional<LensPair>& last, int frameWidth,
                                   bool mirrored = false);

// How far the centres of two boxes lie apart, in pixels.
double centreDistance(const LensBox& a, const LensBox& b);

}  // namespace lens
