#pragma once

#include <opencv2/core.hpp>

constexpr int kColours = 1 << 24;

// Every BGR colour once, `width` a row (a power of two): blue fastest, then
// green, then red.
cv::Mat everyColour(int width);
