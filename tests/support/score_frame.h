#pragma once

#include <opencv2/core.hpp>

#include "realcamera/glasses/glasses_tracker.h"

// Hand-made score images for the glasses tracker's tests: lenses and
// distractors painted as rectangles of score, searched as the tracker
// searches a frame, and checks of a found box against a painted rectangle.
struct ScoreFrame {
    explicit ScoreFrame(int width = 320, int height = 240);
    cv::Mat cyan, red;
    cv::Mat cyanSums, redSums;

    // The tracker's view of both images; plain sums the cells pixel by pixel.
    lens::LensScores scores(bool plain = false);
    // Both images side by side, for a failing test to dump.
    cv::Mat both() const;
};

// Paints where with value (a lens scores about 209 in daylight).
void paint(cv::Mat& score, const cv::Rect& where, int value = 209);

// Whether a found box has the painted rectangle's centre within tolerance
// pixels and its width and height within sizeTolerance pixels.
bool fits(const lens::LensBox& found, const cv::Rect& painted, double tolerance = 0.75,
          double sizeTolerance = 1.5);
