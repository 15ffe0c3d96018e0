#pragma once
// How much of each eye's image reaches the other eye through the glasses,
// measured two ways on a stereo pair (L, R) and a method's mix.
//
// Y_left(image): the luminance (CIE Y) the left filter lets through from the
// image on the display; a drawn value v in a channel lights that primary at
// v^displayGamma. Y_right likewise. Sums run over the pixels.
//
// Alone: the anaglyph of each eye's image with the other eye's black,
//   intoLeft  = sum Y_left(mix(black, R)) / sum Y_left(mix(L, black)),
// what the left eye sees of the right image shown alone over what it sees of
// its own shown alone; intoRight with the eyes swapped.
//
// In the anaglyph: what the other eye's image changes in what this eye sees
// of the real anaglyph, pixel by pixel, over what it sees of its own alone,
//   intoLeft  = sum |Y_left(mix(L, R)) - Y_left(mix(L, black))|
//               / sum Y_left(mix(L, black)),
// so that a mix which darkens one eye's channel where the other image is
// bright (Dubois' negative weights) is credited with the light it cancels,
// and a cancellation that overshoots counts as leak too. For the colour masks,
// whose eyes share no channel, the two measures are equal.
#include <opencv2/core.hpp>

#include "stereo/anaglyph_combine.h"
#include "stereo/eye_filters.h"

namespace stereo {

struct EyeLeaks {
    double intoLeft = 0.0;
    double intoRight = 0.0;
};

// Per pixel, the luminance an eye receives from image (CV_32FC3, values in
// [0, 1]) through a filter whose XYZ-per-primary matrix is throughFilter.
cv::Mat eyeLuminance(const cv::Mat& image, ChannelOrder order, const Matrix3& throughFilter,
                     float displayGamma);

// left, right: CV_8UC3 or CV_32FC3 ([0, 1]), the same size and order. A
// leak into an eye that sees nothing of its own image is infinite.
EyeLeaks leaksAlone(const cv::Mat& left, const cv::Mat& right, ChannelOrder order,
                    const StereoMix& mix, const EyeFilters& filters);
EyeLeaks leaksInAnaglyph(const cv::Mat& left, const cv::Mat& right, ChannelOrder order,
                         const StereoMix& mix, const EyeFilters& filters);

}  // namespace stereo
