// The CPU combine of two eye images: channel order, 8-bit rounding, float
// images, and inputs it must refuse.
#include "stereo/anaglyph_combine.h"

#include <gtest/gtest.h>

namespace {

using stereo::ChannelOrder;

const stereo::StereoMix& halfColour() {
    return stereo::mixFor(stereo::AnaglyphMethod::RedCyanHalf);
}

TEST(AnaglyphCombine, ReadsAndWritesTheChannelsInTheGivenOrder) {
    // The same bytes: left (0, 0, 255), right (10, 20, 30) at every pixel.
    const cv::Mat left(2, 3, CV_8UC3, cv::Scalar(0, 0, 255));
    const cv::Mat right(2, 3, CV_8UC3, cv::Scalar(10, 20, 30));
    struct Case {
        ChannelOrder order;
        cv::Vec3b expected;
    };
    const Case cases[] = {
        // BGR: the left is pure red, 0.299 * 255 = 76.245 -> 76 in red; the
        // right's green 20 and blue 10 pass.
        {ChannelOrder::Bgr, {10, 20, 76}},
        // RGB: the left is pure blue, 0.114 * 255 = 29.07 -> 29; the right's
        // green 20 and blue 30 pass.
        {ChannelOrder::Rgb, {29, 20, 30}},
    };
    for (const Case& c : cases) {
        const cv::Mat out = stereo::combineEyes(left, right, halfColour(), c.order);
        ASSERT_EQ(out.type(), CV_8UC3);
        ASSERT_EQ(out.size(), left.size());
        for (int y = 0; y < out.rows; ++y) {
            for (int x = 0; x < out.cols; ++x) EXPECT_EQ(out.at<cv::Vec3b>(y, x), c.expected);
        }
    }
}

TEST(AnaglyphCombine, EachPixelUsesItsOwnPairAndRoundsToTheNearestStep) {
    cv::Mat left(1, 2, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat right(1, 2, CV_8UC3, cv::Scalar(0, 0, 0));
    left.at<cv::Vec3b>(0, 1) = {100, 100, 100};  // grey 100/255 at the second pixel only
    const cv::Mat out = stereo::combineEyes(
        left, right, stereo::mixFor(stereo::AnaglyphMethod::RedCyanDubois), ChannelOrder::Bgr);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
    // 100 * 1.132965 = 113.2965 -> 113; the negative green and blue clamp.
    EXPECT_EQ(out.at<cv::Vec3b>(0, 1), cv::Vec3b(0, 0, 113));
}

TEST(AnaglyphCombine, FloatImagesKeepTheirValuesUnrounded) {
    const cv::Mat left(1, 1, CV_32FC3, cv::Scalar(0.125, 0.125, 0.9));  // BGR
    const cv::Mat right(1, 1, CV_32FC3, cv::Scalar(0.3, 0.6, 0.0));
    const cv::Mat out = stereo::combineEyes(
        left, right, stereo::mixFor(stereo::AnaglyphMethod::RedCyanOptimized), ChannelOrder::Bgr);
    ASSERT_EQ(out.type(), CV_32FC3);
    const cv::Vec3f p = out.at<cv::Vec3f>(0, 0);
    EXPECT_NEAR(p[0], 0.3f, 1e-6f);
    EXPECT_NEAR(p[1], 0.6f, 1e-6f);
    EXPECT_NEAR(p[2], 0.25f, 1e-6f);  // (0.7 * 0.125 + 0.3 * 0.125)^(1/1.5)
}

TEST(AnaglyphCombine, RefusesImagesThatDoNotPair) {
    const cv::Mat bytes(2, 2, CV_8UC3, cv::Scalar::all(0));
    const cv::Mat floats(2, 2, CV_32FC3, cv::Scalar::all(0));
    const cv::Mat wider(2, 3, CV_8UC3, cv::Scalar::all(0));
    const cv::Mat grey(2, 2, CV_8UC1, cv::Scalar::all(0));
    const std::pair<cv::Mat, cv::Mat> pairs[] = {
        {bytes, floats}, {bytes, wider}, {grey, grey}, {cv::Mat(), cv::Mat()}};
    for (const auto& [left, right] : pairs) {
        EXPECT_THROW(stereo::combineEyes(left, right, halfColour(), ChannelOrder::Bgr),
                     cv::Exception);
    }
}

}  // namespace
