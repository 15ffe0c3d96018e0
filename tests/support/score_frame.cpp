// Painted score frames and box checks for the glasses tracker's tests.
#include "tests/support/score_frame.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "realcamera/integral/integral_rows.h"

ScoreFrame::ScoreFrame(int width, int height)
    : cyan(height, width, CV_8UC1, cv::Scalar(0)), red(height, width, CV_8UC1, cv::Scalar(0)) {}

lens::LensScores ScoreFrame::scores(bool plain) {
    lens::buildIntegral(cyan, cyanSums);
    lens::buildIntegral(red, redSums);
    lens::LensScores s;
    s.cyanScore = &cyan;
    s.redScore = &red;
    s.cyanSums = lens::viewOf(cyanSums, cyan.cols, cyan.rows);
    s.redSums = lens::viewOf(redSums, red.cols, red.rows);
    s.plain = plain;
    return s;
}

cv::Mat ScoreFrame::both() const {
    cv::Mat out;
    cv::hconcat(cyan, red, out);
    return out;
}

void paint(cv::Mat& score, const cv::Rect& where, int value) {
    score(where & cv::Rect(0, 0, score.cols, score.rows)).setTo(cv::Scalar(value));
}

bool fits(const lens::LensBox& found, const cv::Rect& painted, double tolerance,
          double sizeTolerance) {
    // The painted rectangle covers columns x .. x + width - 1, so its centre
    // is x + width / 2 in pixel-edge coordinates.
    const double cx = painted.x + painted.width / 2.0, cy = painted.y + painted.height / 2.0;
    return std::abs(found.cx - cx) <= tolerance && std::abs(found.cy - cy) <= tolerance &&
           std::abs(found.w - painted.width) <= sizeTolerance &&
           std::abs(found.h - painted.height) <= sizeTolerance;
}
