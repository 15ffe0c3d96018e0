#pragma once
// How much of each eye's image reaches the other eye through the glasses.
//
// The leak into the left eye of a method on a stereo pair (L, R):
//   leakIntoLeft = Y_left(mix(black, R)) / Y_left(mix(L, black))
// where mix(a, b) is the method's anaglyph of a for the left eye and b for
// the right, and Y_left(image) the luminance (CIE Y) the left filter lets
// through from the image on the display, summed over its pixels; a pixel of
// drawn value v in a channel lights that primary at v^displayGamma. That is:
// what the left eye sees of an anaglyph of the right image alone, over what it
// sees of one of its own image alone. leakIntoRight is the same with the eyes
// swapped. Each eye's image is mixed alone, so a leak is counted before the
// two eyes' parts of a channel could add or cancel in the clamp.
#include <opencv2/core.hpp>

#include "stereo/anaglyph_combine.h"
#include "stereo/eye_filters.h"

namespace stereo {

struct EyeLeaks {
    double intoLeft = 0.0;
    double intoRight = 0.0;
};

// The luminance an eye receives from image (CV_32FC3, values in [0, 1]) through
// a filter whose XYZ-per-primary matrix is throughFilter.
double eyeLuminance(const cv::Mat& image, ChannelOrder order, const Matrix3& throughFilter,
                    float displayGamma);

// left, right: CV_8UC3 or CV_32FC3 ([0, 1]), the same size and order. A
// leak whose own image the eye does not see at all is infinite.
EyeLeaks leaks(const cv::Mat& left, const cv::Mat& right, ChannelOrder order, const StereoMix& mix,
               const EyeFilters& filters);

}  // namespace stereo
