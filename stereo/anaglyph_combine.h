#pragma once
// Two eye images into one anaglyph on the CPU, with a method's mix: the
// reference the GL combine and the crosstalk bench are checked against.
#include <opencv2/core.hpp>

#include "stereo/anaglyph_matrices.h"

namespace stereo {

// Which way round an image's three channels are.
enum class ChannelOrder { Bgr, Rgb };

// left and right: the same size, both CV_8UC3 or both CV_32FC3 (values in
// [0, 1]). The result has their type and channel order; 8-bit values are
// rounded to the nearest step. Throws cv::Exception on other inputs.
cv::Mat combineEyes(const cv::Mat& left, const cv::Mat& right, const StereoMix& mix,
                    ChannelOrder order);

}  // namespace stereo
