#pragma once
// Test images for the camera texture: every byte drawn from a fixed seed, so
// a skewed row, a wrong step or swapped channels all show.
#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <random>

// Colour images also get a saturated blue corner: BGR read as RGB would turn it red.
inline cv::Mat noiseImage(int width, int height, int channels, unsigned seed) {
    cv::Mat image(height, width, CV_MAKETYPE(CV_8U, channels));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.ptr<uchar>(y);
        for (int i = 0; i < width * channels; ++i) row[i] = static_cast<uchar>(byte(rng));
    }
    if (channels == 3) {
        cv::rectangle(image, {0, 0}, {std::min(width, 4) - 1, std::min(height, 4) - 1},
                      cv::Scalar(255, 0, 0), cv::FILLED);
    }
    return image;
}
