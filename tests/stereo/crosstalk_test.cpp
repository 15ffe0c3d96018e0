// Both leak measures on hand-made pairs whose light through each filter is
// summed by hand.
#include "stereo/crosstalk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using stereo::ChannelOrder;
using stereo::ColourMask;
using stereo::EyeFilters;
using stereo::Matrix3;

// Filters with only a luminance row that matters: the left passes 2 of the
// red primary and 1 of green; the right 1 of green and 4 of blue. The X and Z
// rows are there to show they are not counted.
EyeFilters handFilters(float gamma) {
    const Matrix3 left{{{9.0f, 9.0f, 9.0f}, {2.0f, 1.0f, 0.0f}, {7.0f, 7.0f, 7.0f}}};
    const Matrix3 right{{{5.0f, 5.0f, 5.0f}, {0.0f, 1.0f, 4.0f}, {3.0f, 3.0f, 3.0f}}};
    return {"hand", "hand", left, right, Matrix3{}, gamma};
}

cv::Mat rgbPixels(std::initializer_list<cv::Vec3f> pixels) {
    cv::Mat image(1, static_cast<int>(pixels.size()), CV_32FC3);
    int x = 0;
    for (const cv::Vec3f& p : pixels) image.at<cv::Vec3f>(0, x++) = p;
    return image;
}

// The masks' eyes share no channel: both measures must give the same leak.
TEST(Crosstalk, MaskLeaksOfHandMadePairsAreTheSameBothWays) {
    struct Case {
        const char* what;
        ColourMask mask;
        float gamma;
        cv::Mat left, right;
        double intoLeft, intoRight;
    };
    const Case cases[] = {
        // Red/cyan mask: the left sees 2 * 0.5 of its own red and 1 * 0.25 of
        // the right's green; the right sees nothing of the left's red.
        {"linear", ColourMask::RedCyan, 1.0f, rgbPixels({{0.5f, 0.8f, 0.8f}}),
         rgbPixels({{0.9f, 0.25f, 0.5f}}), 0.25 / 1.0, 0.0 / (0.25 + 2.0)},
        // Squared light: 2 * 0.25 own, 1 * 0.0625 leaked.
        {"gamma 2", ColourMask::RedCyan, 2.0f, rgbPixels({{0.5f, 0.8f, 0.8f}}),
         rgbPixels({{0.9f, 0.25f, 0.5f}}), 0.0625 / 0.5, 0.0},
        // Full colour shows half of each image in every channel: the same
        // image leaks whole into both eyes.
        {"full colour", ColourMask::FullColour, 1.0f, rgbPixels({{0.4f, 0.6f, 0.2f}}),
         rgbPixels({{0.4f, 0.6f, 0.2f}}), 1.0, 1.0},
        // Sums over the image, not a mean of pixel ratios (the second pixel's
        // own red is 0): left 2 * 1 own against 1 * 1 + 1 * 1 leaked; right
        // 1 + 1 own against 1 * 0 leaked (the left's green is masked away).
        {"two pixels", ColourMask::RedGreen, 1.0f,
         rgbPixels({{1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}),
         rgbPixels({{0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f}}), 2.0 / 2.0, 0.0},
    };
    for (const Case& c : cases) {
        const stereo::StereoMix& mix = stereo::maskMix(c.mask);
        for (const stereo::EyeLeaks& got :
             {stereo::leaksAlone(c.left, c.right, ChannelOrder::Rgb, mix, handFilters(c.gamma)),
              stereo::leaksInAnaglyph(c.left, c.right, ChannelOrder::Rgb, mix,
                                      handFilters(c.gamma))}) {
            EXPECT_NEAR(got.intoLeft, c.intoLeft, 1e-6) << c.what;
            EXPECT_NEAR(got.intoRight, c.intoRight, 1e-6) << c.what;
        }
    }
}

TEST(Crosstalk, ByteImagesInEitherChannelOrderGiveTheSameLeak) {
    // RGB bytes (102, 0, 0) and (0, 51, 255): the left's red 0.4, the right's
    // green 0.2 and blue 1. Linear: left 2 * 0.4 own, 1 * 0.2 leaked; right
    // 0.2 + 4 own, nothing leaked.
    const cv::Mat leftRgb(2, 2, CV_8UC3, cv::Scalar(102, 0, 0));
    const cv::Mat rightRgb(2, 2, CV_8UC3, cv::Scalar(0, 51, 255));
    const cv::Mat leftBgr(2, 2, CV_8UC3, cv::Scalar(0, 0, 102));
    const cv::Mat rightBgr(2, 2, CV_8UC3, cv::Scalar(255, 51, 0));
    const stereo::StereoMix& mask = stereo::maskMix(ColourMask::RedCyan);
    const stereo::EyeLeaks rgb =
        stereo::leaksAlone(leftRgb, rightRgb, ChannelOrder::Rgb, mask, handFilters(1.0f));
    const stereo::EyeLeaks bgr =
        stereo::leaksAlone(leftBgr, rightBgr, ChannelOrder::Bgr, mask, handFilters(1.0f));
    for (const stereo::EyeLeaks& got : {rgb, bgr}) {
        EXPECT_NEAR(got.intoLeft, 0.2 / 0.8, 1e-6);
        EXPECT_NEAR(got.intoRight, 0.0, 1e-6);
    }
}

// A mix like Dubois': the right image's green also darkens red by a share
// of it. Left red 0.6; right green 0.4 (left filter: 2 * red + 1 * green).
stereo::StereoMix cancelling(float redFromRightGreen) {
    stereo::StereoMix mix = stereo::maskMix(ColourMask::RedGreen);
    mix.right[0][1] = -redFromRightGreen;
    return mix;
}

TEST(Crosstalk, TheAnaglyphMeasureCreditsLightTheMixCancels) {
    struct Case {
        const char* what;
        float weight;
        cv::Mat left, right;
        double alone, inAnaglyph;
    };
    const Case cases[] = {
        // Red 0.6 - 0.5 * 0.4 = 0.4: left sees 2 * 0.4 + 0.4 = 1.2, as of its own
        // alone (2 * 0.6): nothing leaks. Alone, the -0.2 clamps: 0.4 / 1.2.
        {"exact", 0.5f, rgbPixels({{0.6f, 0.0f, 0.0f}}), rgbPixels({{0.0f, 0.4f, 0.0f}}), 0.4 / 1.2,
         0.0},
        // Red 0.6 - 0.3 = 0.3: left sees 0.6 + 0.4 = 1.0, 0.2 short of 1.2.
        {"overshoot", 0.75f, rgbPixels({{0.6f, 0.0f, 0.0f}}), rgbPixels({{0.0f, 0.4f, 0.0f}}),
         0.4 / 1.2, 0.2 / 1.2},
        // One pixel 0.2 short, the next 0.4 over (nothing to darken there):
        // the differences add, they do not cancel across pixels.
        {"two pixels", 0.75f, rgbPixels({{0.6f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}),
         rgbPixels({{0.0f, 0.4f, 0.0f}, {0.0f, 0.4f, 0.0f}}), 0.8 / 1.2, (0.2 + 0.4) / 1.2},
    };
    for (const Case& c : cases) {
        const stereo::StereoMix mix = cancelling(c.weight);
        const stereo::EyeLeaks alone =
            stereo::leaksAlone(c.left, c.right, ChannelOrder::Rgb, mix, handFilters(1.0f));
        const stereo::EyeLeaks inAnaglyph =
            stereo::leaksInAnaglyph(c.left, c.right, ChannelOrder::Rgb, mix, handFilters(1.0f));
        EXPECT_NEAR(alone.intoLeft, c.alone, 1e-6) << c.what;
        EXPECT_NEAR(inAnaglyph.intoLeft, c.inAnaglyph, 1e-6) << c.what;
        // The right filter passes no red: the left red never reaches it.
        EXPECT_NEAR(inAnaglyph.intoRight, 0.0, 1e-6) << c.what;
    }
}

TEST(Crosstalk, AnEyeThatSeesNothingOfItsOwnImageLeaksWithoutBound) {
    const cv::Mat black = cv::Mat::zeros(1, 1, CV_32FC3);
    const stereo::EyeLeaks got =
        stereo::leaksAlone(black, rgbPixels({{0.0f, 0.5f, 0.5f}}), ChannelOrder::Rgb,
                           stereo::maskMix(ColourMask::RedCyan), handFilters(1.0f));
    EXPECT_TRUE(std::isinf(got.intoLeft));
    EXPECT_NEAR(got.intoRight, 0.0, 1e-12);
}

}  // namespace
