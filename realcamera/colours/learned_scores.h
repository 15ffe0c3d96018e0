#pragma once
// Both lenses' learned colours, learning them from a pair of lens boxes, and
// the score images they give: of the same kind as the fixed gates' (CV_8UC1,
// 0..255), and exactly those for a lens that has learned nothing.
#include <opencv2/core.hpp>
#include <optional>
#include <string>

#include "realcamera/colours/lens_colour.h"
#include "realcamera/simd/cpu_features.h"

namespace colours {

struct LearnedColours {
    std::optional<LensColour> cyan, red;
    bool any() const { return cyan.has_value() || red.has_value(); }
};

inline bool operator==(const LearnedColours& a, const LearnedColours& b) {
    return a.cyan == b.cyan && a.red == b.red;
}
inline bool operator!=(const LearnedColours& a, const LearnedColours& b) { return !(a == b); }

// What continuous learning scores with before it has learned anything: the
// fixed gates' hue centres and lightness bands, but the hue window as wide as
// the bounds allow and their saturation floors, so that a lens a cast took
// out of the fixed window can still be found once, and learned.
LearnedColours seedColours();

// Learns both lenses from hls (CV_8UC3) and their boxes (pixels) into
// colours; a lens that learns nothing keeps what it had. Returns the one
// line that says what was learned, or why nothing was.
std::string learnColours(const cv::Mat& hls, const cv::Rect& cyanBox, const cv::Rect& redBox,
                         LearnedColours& colours);

// Scores hls into cyan and red (CV_8UC1 of its size, allocated by the
// caller): with the learned colour where a lens has one, with the fixed
// gates (lens::scoreLenses) where it has none.
void scoreWithColours(const cv::Mat& hls, const LearnedColours& colours, cv::Mat& cyan,
                      cv::Mat& red, lens::Kernels kernels = lens::Kernels::Fastest);

}  // namespace colours
