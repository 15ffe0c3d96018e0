#pragma once

#include <opencv2/core.hpp>
#include <string>

// Brings a captured frame to the 8-bit, 3-channel BGR layout the tracker
// works on. Grey and BGRA frames are converted; 16-bit frames are scaled down
// by 1/256 first. Returns false, with a short reason in `why` and `out` left
// alone, for layouts that cannot be read as colour (other depths, 2 channels,
// empty frames). An 8-bit BGR frame is handed through without a copy.
bool toBgr8(const cv::Mat& in, cv::Mat& out, std::string& why);
