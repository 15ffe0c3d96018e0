#pragma once

#include <optional>
#include <vector>

#include "realcamera/glasses/lens_candidates.h"

// Which cyan and red candidates are the two lenses of one pair of glasses:
// the rules that the shape of glasses and the speed of a head allow.
namespace lens {

struct LensPair {
    Candidate cyan;
    Candidate red;
};

// Checked on tracking_bench's scenes, where no distractor pair passes them:
// a size ratio of 1.3 already loses most turned heads (one lens seen
// edge-on); the height limit leaves room for heads tilted further than the
// scenes' 0.3 lens sides.
constexpr double kMaxSizeRatio = 1.6;     // larger side over smaller side
constexpr double kMaxHeightGap = 0.6;     // centre heights apart, in mean lens sides
constexpr double kMinCentreGap = 1.2;     // centre to centre, in mean lens sides
constexpr double kMaxCentreGap = 4.0;     // the same, upper end
constexpr double kMaxJumpShare = 0.5;     // of the frame width: no lens moves farther between polls
constexpr double kContinuityShare = 0.8;  // a nearer pair wins if it scores at least this share

// Whether the two squares can be the lenses of one pair of glasses: the red
// lens on the image's right of the cyan one (the webcam faces the viewer;
// on its left when the picture comes mirrored), sizes, heights and the gap
// within the limits above.
bool pairAllowed(const Square& cyan, const Square& red, bool mirrored = false);

// The allowed pair with the best combined score (both squares' mean scores
// added, times the square root of the smaller side over the larger); with a last pair held, the
// pair nearest to it among the pairs within a lens's reach that score at
// least kContinuityShare of the best of them. None when no pair is allowed.
std::optional<LensPair> choosePair(const std::vector<Candidate>& cyan,
                                   const std::vector<Candidate>& red,
                                   const std::optional<LensPair>& last, int frameWidth,
                                   bool mirrored = false);

// How far the centres of two squares lie apart, in pixels.
double centreDistance(const Square& a, const Square& b);

}  // namespace lens
