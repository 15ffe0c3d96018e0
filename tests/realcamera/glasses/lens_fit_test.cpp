// The score-weighted fit: a pixel that scores the threshold exactly counts
// with a weight of one, one under it not at all, so the fitted box and its
// centre are those the weights give by hand.
#include "realcamera/glasses/lens_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/support/artifacts.h"
#include "tests/support/score_frame.h"

namespace {

constexpr int kThreshold = 60;

TEST(FitLens, APixelAtTheThresholdWeighsOne) {
    // A rectangle scoring the threshold everywhere: every pixel weighs the
    // same, so the fit is the rectangle itself.
    {
        ScoreFrame frame;
        const cv::Rect painted(100, 80, 20, 14);
        paint(frame.red, painted, kThreshold);
        const std::optional<lens::LensFit> fit =
            lens::fitLens(frame.red, cv::Rect(90, 70, 40, 34), kThreshold);
        ASSERT_TRUE(fit.has_value());
        EXPECT_NEAR(fit->box.cx, 110.0, 1e-9);
        EXPECT_NEAR(fit->box.cy, 87.0, 1e-9);
        EXPECT_NEAR(fit->box.w, 20.0, 1e-9);
        EXPECT_NEAR(fit->box.h, 14.0, 1e-9);
        EXPECT_NEAR(fit->density, kThreshold, 1e-9);
        EXPECT_NEAR(fit->fill, 1.0, 1e-9);
        dumpImageIfFailed(frame.red, "uniform");
    }
    // Columns 0..9 at the threshold weigh 1, columns 10..19 two above it
    // weigh 3, and a column under it beside them weighs nothing: the mean
    // column is (1 * 45 + 3 * 145) / 40 = 12, the centre at 12.5.
    {
        ScoreFrame frame;
        paint(frame.red, cv::Rect(100, 80, 10, 14), kThreshold);
        paint(frame.red, cv::Rect(110, 80, 10, 14), kThreshold + 2);
        paint(frame.red, cv::Rect(120, 80, 1, 14), kThreshold - 1);
        const std::optional<lens::LensFit> fit =
            lens::fitLens(frame.red, cv::Rect(90, 70, 40, 34), kThreshold);
        ASSERT_TRUE(fit.has_value());
        EXPECT_NEAR(fit->box.cx, 112.5, 1e-9);
        EXPECT_NEAR(fit->box.cy, 87.0, 1e-9);
        // Across: E[x^2] = (1 * 285 + 3 * 2185) / 40 = 171, variance 27.
        EXPECT_NEAR(fit->box.w, std::sqrt(12.0 * 27.0 + 1.0), 1e-9);
        EXPECT_NEAR(fit->box.h, 14.0, 1e-9);
        dumpImageIfFailed(frame.red, "weighted");
    }
}

}  // namespace
