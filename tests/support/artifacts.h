#pragma once

#include <opencv2/core.hpp>
#include <string>

// Writes an image a failing test saw to the build's test-artifacts folder, so
// the failure can be looked at; returns the path written.
std::string dumpImage(const std::string& name, const cv::Mat& image);

// Use inside a test: on failure of the current test, dump `image` under the
// test's own name plus `suffix`.
void dumpImageIfFailed(const cv::Mat& image, const std::string& suffix = "");
