// The measured display and glasses against the mix solved from them: Dubois'
// least-squares projection, redone here with OpenCV's solver, must give the
// red/cyan Dubois weights back. A wrong digit in either table shows.
#include "stereo/eye_filters.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

cv::Mat asMat(const stereo::Matrix3& m) {
    cv::Mat out(3, 3, CV_64F);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out.at<double>(r, c) = m[r][c];
    }
    return out;
}

TEST(EyeFilters, DuboisRedCyanIsTheLeastSquaresFitOfTheMeasuredData) {
    const stereo::EyeFilters& crt = stereo::measuredRedCyanCrt();
    // Dubois: the anaglyph a (3 values) whose light through the two filters,
    // [Fl; Fr] a, is nearest the pair's own light [C l; C r]. So
    // a = (R^T R)^-1 R^T D [l; r], R = [Fl; Fr], D = diag(C, C); each output
    // row then scaled to sum to 1, so that white pairs give white.
    cv::Mat filters;
    cv::vconcat(asMat(crt.left), asMat(crt.right), filters);
    cv::Mat display = cv::Mat::zeros(6, 6, CV_64F);
    asMat(crt.display).copyTo(display(cv::Rect(0, 0, 3, 3)));
    asMat(crt.display).copyTo(display(cv::Rect(3, 3, 3, 3)));
    cv::Mat projection;
    ASSERT_TRUE(cv::solve(filters, display, projection, cv::DECOMP_SVD));  // 3 x 6
    // The published weights carry six significant digits, 1.2264 five.
    constexpr double kPublishedDigits = 1e-5;
    const stereo::StereoMix& dubois = stereo::mixFor(stereo::AnaglyphMethod::RedCyanDubois);
    for (int r = 0; r < 3; ++r) {
        const double rowSum = cv::sum(projection.row(r))[0];
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(projection.at<double>(r, c) / rowSum, dubois.left[r][c], kPublishedDigits)
                << "left " << r << "," << c;
            EXPECT_NEAR(projection.at<double>(r, c + 3) / rowSum, dubois.right[r][c],
                        kPublishedDigits)
                << "right " << r << "," << c;
        }
    }
}

TEST(EyeFilters, IdealLensesPassTheirOwnPrimariesWholeAndNoOther) {
    struct Case {
        stereo::Glasses glasses;
        bool left[3], right[3];
    };
    const Case cases[] = {
        {stereo::Glasses::RedGreen, {true, false, false}, {false, true, false}},
        {stereo::Glasses::RedCyan, {true, false, false}, {false, true, true}},
        {stereo::Glasses::AmberBlue, {true, true, false}, {false, false, true}},
        {stereo::Glasses::GreenMagenta, {false, true, false}, {true, false, true}},
    };
    const stereo::Matrix3& display = stereo::measuredRedCyanCrt().display;
    for (const Case& c : cases) {
        const stereo::EyeFilters ideal = stereo::idealFilters(c.glasses);
        for (int row = 0; row < 3; ++row) {
            for (int primary = 0; primary < 3; ++primary) {
                const float whole = display[row][primary];
                EXPECT_EQ(ideal.left[row][primary], c.left[primary] ? whole : 0.0f) << ideal.name;
                EXPECT_EQ(ideal.right[row][primary], c.right[primary] ? whole : 0.0f) << ideal.name;
            }
        }
    }
}

}  // namespace
