#pragma once
// A lens colour learned from the user's own glasses: where its hue sits,
// how saturated it is at least, and the lightness it has, each kept within
// bounds that no cast, exposure or darker filter can carry into skin, grey
// or white. Learned from the pixels inside a lens box against those in a
// ring around it.
#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace colours {

enum class Lens { Cyan, Red };

// Hues are offsets in OpenCV's half-degrees from the lens's own hue (cyan
// 90, red 0/180), so the red window need not wrap.
struct LensColour {
    int hueCentre = 0;  // the learned hue, as an offset
    int hueReach = 0;   // the window is hueCentre +- hueReach
    int minSaturation = 0;
    int lightLow = 0, lightHigh = 0;  // lightness that costs nothing
};

bool operator==(const LensColour& a, const LensColour& b);
inline bool operator!=(const LensColour& a, const LensColour& b) { return !(a == b); }

// The safe bounds of one lens, whatever it learns.
struct LensBounds {
    int hueLowest, hueHighest;  // the hue window never leaves these offsets
    int saturationFloor;        // a learned minimum saturation never drops below this
    int minLight, maxLight;     // lightness gate, as the fixed one
    int hueWeight;              // score points per half-degree off the learned hue
};

// Cyan: bluish green. Greener than offset -25 (hue 65) are plants and green
// clothes; bluer than +30 (hue 120) blue jeans and sky. A tungsten cast with
// white balance at daylight brings the lens to about hue 72, which the fixed
// window (from 75) misses.
// Red: beyond +7 (hue 7) lie orange, wood and the skin of most faces (hue
// 8 to 25, saturation up to about 145, as much as a lens);
// below -25 (hue 155) pink and violet.
// Saturation floors: skin is as red as a red lens in hue (pink skin sits at
// hue 4) but at most about 130 in saturation, under sensor noise too; a grey
// wall under a strong cool cast reaches about 55 inside the cyan window, and
// a dull blue shirt about 85. A lens, even a dark filter or an exposure away,
// stays above 130. Lightness: pink skin is lighter (185) than a red lens
// ever is (160 over-exposed); white and black are held out as in the fixed
// gates.
constexpr LensBounds kCyanBounds{-25, 30, 100, 15, 230, 4};
constexpr LensBounds kRedBounds{-25, 7, 110, 10, 175, 6};

const LensBounds& boundsOf(Lens lens);

// The hue offset of an OpenCV hue (0..180) from the lens's own hue.
int hueOffset(int hue, Lens lens);

// The hue window is never narrower than this either way: sensor noise moves
// a lens pixel's hue by a few half-degrees.
constexpr int kMinHueReach = 6;
// Nor wider: the fixed cyan window is 20 either way of its centre.
constexpr int kMaxHueReach = 20;
// The hue window reaches this far beyond the lens's 10th and 90th percentiles.
constexpr int kHueMargin = 3;
// The lightness band reaches this far beyond the lens's 10th and 90th percentiles.
constexpr int kLightMargin = 10;
// Score points per lightness step outside the band.
constexpr int kLightWeight = 1;
// Of the box's pixels, at least this share must lie within the lens's
// bounds: a box fitted to a lens is mostly lens, one over skin or grey is not.
constexpr double kMinLensShare = 0.5;
// A ring around the box, this share of the box's side wide, is what the
// lens must stand out against.
constexpr double kRingShare = 0.5;
// The learned model must accept at most this share of the ring for each
// share of the box it accepts: otherwise it has learned the surroundings.
constexpr double kMaxRingToLensShare = 0.5;

struct Learned {
    std::optional<LensColour> colour;
    std::string why;  // when nothing was learned
};

// Learns one lens's colour from hls (CV_8UC3, H L S) in box (pixels; parts
// outside the image are left out).
Learned learnLensColour(const cv::Mat& hls, const cv::Rect& box, Lens lens);

// Whether a colour lies within what learning can ever give the lens: its
// hue within the lens's bounds, its reach within kMinHueReach..kMaxHueReach,
// its saturation floor at or above the bounds', its lightness band inside the
// bounds' gate. A colour from anywhere but learnLensColour (a remembered
// one) must pass this before it is scored with.
bool withinSafeBounds(const LensColour& colour, Lens lens);

// The score (0..255) of one HLS pixel under a learned colour.
int learnedScore(int h, int l, int s, const LensColour& colour, Lens lens);

// "hue 70..98, saturation from 61, lightness 90..160" in OpenCV units.
std::string describe(const LensColour& colour, Lens lens);

}  // namespace colours
