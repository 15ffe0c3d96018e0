// The per-pixel background test and blanking of whole images.
#include "realcamera/pass/background/background_filter.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <random>

#include "realcamera/pass/score/lens_score.h"
#include "tests/support/artifacts.h"

namespace {

// Checks the rule that decides whether a pixel still shows the background of a snapshot, then the
// blanking of whole images by that rule. The table and the sweep pass single snapshot and current
// pixels to isBackground. The blanking tests give blankBackground a frame together with its HLS
// image, which it changes in place, and then count or compare what is left in both. The decision
// is read from the HLS values, yet the two images must go black at the same pixels.
struct Case {
    // Both pixels are in OpenCV's 8-bit HLS order: hue in half degrees, then lightness, then
    // saturation.
    int bh, bl, bs;  // snapshot pixel
    int h, l, s;     // current pixel
    bool background;
    const char* why;
};

// The snapshot pixel alone picks the rule, and grey is tried before dark, as bS 0 with bL 10
// shows. Many rows sit in pairs around a limit, such as S 60 and 61, so a comparison that is off
// by one fails. Hue distance is the plain difference: 10 against 170 counts as 160.
const Case kCases[] = {
    // Grey snapshot: only the current saturation counts.
    {0, 100, 10, 0, 100, 200, false, "saturated red in front of a grey wall"},
    {0, 240, 10, 120, 40, 30, true, "dark grey in front of a white wall"},
    {0, 100, 20, 170, 0, 60, true, "bS 20 is still grey: S up to 60"},
    {0, 100, 20, 170, 0, 61, false, "61 is too colourful"},
    {50, 10, 0, 90, 255, 40, true, "grey wins over dark: lightness ignored"},
    // Dark snapshot: only the current lightness counts.
    {30, 20, 21, 150, 70, 255, true, "bL 20 is still dark: L up to 70"},
    {30, 20, 21, 150, 71, 255, false, "71 is too light"},
    {30, 5, 200, 90, 0, 0, true, "any hue and saturation"},
    // Bright snapshot: the current pixel must be bright too.
    {100, 240, 50, 100, 229, 50, false, "L 229 in front of bright colour"},
    {100, 240, 50, 0, 230, 255, true, "L 230 in front of bright colour"},
    {100, 230, 50, 0, 255, 0, true, "bL 230 is bright"},
    // Clearly coloured snapshot: hue within 30, saturation within 70.
    {10, 100, 100, 39, 0, 169, true, "dH 29, dS 69"},
    {10, 100, 100, 40, 100, 100, false, "dH 30"},
    {10, 100, 100, 10, 100, 170, false, "dS 70"},
    {10, 100, 100, 170, 100, 100, false, "dH 160 is not wrapped"},
    {10, 100, 100, 10, 100, 250, false, "dS 150"},
    {40, 31, 31, 11, 255, 0, true, "bL 31, bS 31 are clearly coloured; lightness ignored"},
    {40, 219, 31, 69, 0, 100, true, "bL 219: dH 29, dS 69"},
    // In-between snapshot pixels: both within 50.
    {100, 25, 100, 51, 25, 149, true, "dH 49, dS 49"},
    {100, 25, 100, 50, 25, 100, false, "dH 50"},
    {100, 25, 100, 100, 25, 150, false, "dS 50"},
    {100, 30, 100, 60, 200, 60, true, "bL 30 is in between: dH 40, dS 40"},
    {100, 220, 100, 140, 0, 140, true, "bL 220 is in between: dH 40, dS 40"},
    {100, 229, 100, 150, 0, 100, false, "bL 229 is in between: dH 50"},
    {100, 150, 25, 100, 150, 74, true, "bS 25 is in between: dS 49"},
    {100, 150, 30, 100, 150, 79, true, "bS 30 is in between: dS 49"},
    {100, 150, 30, 100, 150, 80, false, "bS 30 is in between: dS 50"},
};

TEST(BackgroundTest, Table) {
    for (const Case& c : kCases) {
        EXPECT_EQ(background::isBackground(c.bh, c.bl, c.bs, c.h, c.l, c.s), c.background)
            << "snapshot (" << c.bh << ", " << c.bl << ", " << c.bs << ") pixel (" << c.h << ", "
            << c.l << ", " << c.s << "): " << c.why;
    }
}

// An equal pixel must pass whichever rule its snapshot values pick. Hue goes in steps of 3, which
// holds the sweep to 61 x 256 x 256, about four million calls.
TEST(BackgroundTest, EveryPixelMatchesItself) {
    for (int h = 0; h <= 180; h += 3) {
        for (int l = 0; l < 256; ++l) {
            for (int s = 0; s < 256; ++s) {
                // ASSERT ends the test at the first mismatch, where EXPECT could print millions of
                // them.
                ASSERT_TRUE(background::isBackground(h, l, s, h, l, s))
                    << h << " " << l << " " << s;
            }
        }
    }
}

cv::Mat randomFrame(std::mt19937& rng, int width, int height) {
    cv::Mat frame(height, width, CV_8UC3);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            frame.at<cv::Vec3b>(y, x) = {uchar(byte(rng)), uchar(byte(rng)), uchar(byte(rng))};
    }
    return frame;
}

TEST(BlankBackground, UnchangedSceneTurnsBlackAndScoresNothing) {
    std::mt19937 rng(11);
    cv::Mat frame = randomFrame(rng, 64, 48);
    // Lens-coloured patches, so that the zero scores at the end come from the blanking and not
    // from a dull frame.
    cv::rectangle(frame, cv::Rect(5, 5, 20, 20), cv::Scalar(255, 255, 0), cv::FILLED);  // cyan
    cv::rectangle(frame, cv::Rect(35, 5, 20, 20), cv::Scalar(0, 0, 255), cv::FILLED);   // red
    cv::Mat snapshotHls, hls;
    cv::cvtColor(frame, snapshotHls, cv::COLOR_BGR2HLS);
    cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
    background::blankBackground(snapshotHls, frame, hls);
    // countNonZero takes a single channel, so reshape(1) views the 64 x 48 frame as 192 x 48
    // bytes.
    EXPECT_EQ(cv::countNonZero(frame.reshape(1)), 0);
    EXPECT_EQ(cv::countNonZero(hls.reshape(1)), 0);
    cv::Mat cyan(hls.size(), CV_8UC1), red(hls.size(), CV_8UC1);
    lens::scoreLenses(hls, cyan, red);
    EXPECT_EQ(cv::countNonZero(cyan), 0);
    EXPECT_EQ(cv::countNonZero(red), 0);
    dumpImageIfFailed(frame);
}

TEST(BlankBackground, OnlyBackgroundPixelsAreBlankedInBothImagesAndPaddingKept) {
    // A grey wall; a saturated red object stays, a dark grey one goes.
    const cv::Mat snapshotHls(30, 40, CV_8UC3, cv::Scalar(0, 100, 10));
    // The two parents differ in width and in the offset of their view, so neither the row step nor
    // the start of one image can be used for the other.
    cv::Mat hlsParent(32, 45, CV_8UC3, cv::Scalar(1, 2, 3));
    cv::Mat frameParent(34, 41, CV_8UC3, cv::Scalar(4, 5, 6));
    cv::Mat hls = hlsParent(cv::Rect(2, 1, 40, 30)), frame = frameParent(cv::Rect(1, 3, 40, 30));
    hls = cv::Scalar(120, 40, 30);                                                    // dark grey
    // Saturation 200 is above the 60 allowed in front of grey, so this patch stays, while the 30
    // around it goes.
    cv::rectangle(hls, cv::Rect(10, 10, 5, 5), cv::Scalar(0, 100, 200), cv::FILLED);  // red
    frame = cv::Scalar(9, 9, 9);
    background::blankBackground(snapshotHls, frame, hls);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool object = x >= 10 && x < 15 && y >= 10 && y < 15;
            ASSERT_EQ(hls.at<cv::Vec3b>(y, x), object ? cv::Vec3b(0, 100, 200) : cv::Vec3b(0, 0, 0))
                << x << "," << y;
            // The frame is one flat colour, so which of its pixels survive can only follow from
            // the HLS image.
            ASSERT_EQ(frame.at<cv::Vec3b>(y, x), object ? cv::Vec3b(9, 9, 9) : cv::Vec3b(0, 0, 0))
                << x << "," << y;
        }
    }
    // Outside the views nothing changed.
    cv::Mat hlsOutside = hlsParent.clone(), frameOutside = frameParent.clone();
    // With the view painted back to the padding value the clone must be one flat colour, and a
    // single stray write outside the view makes the norm nonzero.
    hlsOutside(cv::Rect(2, 1, 40, 30)) = cv::Scalar(1, 2, 3);
    frameOutside(cv::Rect(1, 3, 40, 30)) = cv::Scalar(4, 5, 6);
    EXPECT_EQ(cv::norm(hlsOutside, cv::Mat(hlsParent.size(), CV_8UC3, cv::Scalar(1, 2, 3))), 0);
    EXPECT_EQ(cv::norm(frameOutside, cv::Mat(frameParent.size(), CV_8UC3, cv::Scalar(4, 5, 6))), 0);
    dumpImageIfFailed(frameParent);
}

TEST(BlankBackground, ImagesOfAnotherSizeAreLeftAlone) {
    const cv::Mat snapshotHls(30, 40, CV_8UC3, cv::Scalar(0, 100, 10));
    cv::Mat hls(30, 40, CV_8UC3, cv::Scalar(0, 100, 10)), frame(20, 40, CV_8UC3, cv::Scalar(9));
    background::blankBackground(snapshotHls, frame, hls);
    // The HLS image equals the snapshot and would go black if it were processed. Untouched, it
    // keeps two nonzero channels per pixel, 2400 in all; Scalar(9) sets only the first channel of
    // the frame, hence 800 there.
    EXPECT_EQ(cv::countNonZero(hls.reshape(1)), 30 * 40 * 2);
    EXPECT_EQ(cv::countNonZero(frame.reshape(1)), 20 * 40);
}

}  // namespace
