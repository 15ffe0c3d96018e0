#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <utility>
#include <vector>

#include "realcamera/search/lens_search.h"
#include "realcamera/search/track_box.h"

// Webcam-like frames of a viewer's glasses for end-to-end tracking tests, and
// the head-offset lines the viewer writes while it tracks them.

struct GlassesFrame {
    cv::Mat image;  // CV_8UC3 BGR
    cv::Rect cyan;  // the cyan patch (the viewer's right lens: the image's left)
    cv::Rect red;   // the red patch (the viewer's left lens: the image's right)
};

// count frames of 320 x 240: a low-saturation textured background from a
// fixed-seed generator, and a saturated red and cyan patch that move a few
// pixels every frame.
std::vector<GlassesFrame> makeGlassesSequence(int count, unsigned seed);

// The square search's box for a painted lens patch holds the whole patch
// and reaches at most this far past it on any side: it squares the lens on a
// coarse grid first, and a few background pixels that score a little can
// make the square a pixel or four larger.
constexpr double kLensBoxMarginPx = 5.0;

// Whether box holds the patch, no edge more than margin pixels outside the
// patch's (the frame's pixels).
bool boxHoldsPatch(const TrackBox& box, const cv::Rect& patch, cv::Size frame,
                   double margin = kLensBoxMarginPx);

// "x,y wxh" in the frame's pixels, for failure messages.
std::string inPixels(const TrackBox& box, cv::Size frame);

// What the lens search finds on a BGR frame's own score images.
struct SearchedLenses {
    bool cyanFound = false;
    bool redFound = false;
    lens::Square cyan, red;    // pixels
    TrackBox cyanBox, redBox;  // normalised to the frame
};
SearchedLenses searchLenses(const cv::Mat& frame);

// Writes the frames as folder/<printf pattern> (e.g. "frame%04d.png"),
// numbered from 0. False when a file cannot be written.
bool writeSequence(const std::vector<GlassesFrame>& frames, const std::string& folder,
                   const std::string& pattern);

// A fresh empty folder under the temporary directory; empty on failure.
std::string makeTempFolder(const std::string& prefix);
// Removes the folder and the files in it (no subfolders).
void removeFolder(const std::string& folder);

// One frame's two head-offset lines: the red-lens offset, then the cyan-lens one.
struct OffsetPair {
    float redX, redY, cyanX, cyanY;
};

// One "x:y" head-offset line (without its line end); false for any other line.
bool parseOffsetLine(const std::string& line, float& x, float& y);

// The "x:y" lines of text, paired in the order written; other lines (fps,
// messages) are skipped and a trailing incomplete line is ignored.
std::vector<OffsetPair> parseOffsetPairs(const std::string& text);

// The pairs with each run of repeats collapsed to one.
std::vector<OffsetPair> distinctPairs(const std::vector<OffsetPair>& pairs);

// The pairs without the leading ones that show the untracked boxes (all
// zero, so every offset is minus the default calibration 0.5): frames drawn
// before the first poll found the lenses.
std::vector<OffsetPair> withoutUntrackedStart(std::vector<OffsetPair> pairs);

// Equal to within the 6 significant digits the viewer prints.
bool nearlyEqual(const OffsetPair& a, const OffsetPair& b);

std::string toString(const OffsetPair& pair);

// Whether the two offset lines put each box's top-left corner where a box
// holding that lens's painted patch has it (see boxHoldsPatch), against a
// calibration of `calibrated` for every box.
bool offsetsOnPatches(const OffsetPair& pair, const GlassesFrame& frame, float calibrated,
                      double margin = kLensBoxMarginPx);
