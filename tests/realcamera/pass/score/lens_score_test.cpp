// Lens colour scores of single pixels and of whole images.
#include "realcamera/pass/score/lens_score.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "tests/support/artifacts.h"

namespace {

// One table row: the three HLS bytes, the score they must give, and a reason that is printed when
// the check fails. Rows are filled by position, so the field order matters.
struct ScoreCase {
    int h, l, s;
    int expected;
    const char* why;
};

// The values follow 255, minus half the missing saturation rounded down, minus 4 per hue step from
// 90, minus 1 per lightness step outside 50 to 205. For (115, 15, 50) that is 255 - 102 - 100 - 35
// = 18.
const ScoreCase kCyanCases[] = {
    {90, 128, 255, 255, "pure cyan"},
    {90, 128, 254, 255, "one step of saturation lost rounds down to nothing"},
    {90, 128, 253, 254, "two steps cost one"},
    {100, 100, 200, 188, "255 - 27 - 40"},
    {75, 15, 50, 58, "lowest hue, darkest, least saturated"},
    {115, 15, 50, 18, "the lowest passing score"},
    {115, 230, 50, 28, "brightest end"},
    {90, 50, 255, 255, "no loss at the dark band edge"},
    {90, 49, 255, 254, "one below it"},
    {90, 205, 255, 255, "no loss at the bright band edge"},
    {90, 206, 255, 254, "one above it"},
    {90, 230, 255, 230, "brightest passing"},
    {90, 15, 255, 220, "darkest passing"},
    {74, 100, 255, 0, "hue just below the window"},
    {116, 100, 255, 0, "hue just above the window"},
    {75, 100, 255, 195, "hue at the low window edge"},
    {115, 100, 255, 155, "hue at the high window edge"},
    {90, 14, 255, 0, "too dark"},
    {90, 231, 255, 0, "too bright"},
    {90, 100, 49, 0, "too grey"},
    {90, 100, 50, 153, "just saturated enough"},
    {0, 0, 0, 0, "blanked pixel"},
    {255, 255, 255, 0, "all bytes high"},
};

// Red starts from the saturation itself and loses 6 per hue step from 0 or, in the high window,
// from 180, plus a lightness penalty outside 111 to 139. For (160, 200, 255) that is 255 - 120 -
// 48 = 87. Hues past 180 gain instead of losing, so 181 turns 100 into 106.
const ScoreCase kRedCases[] = {
    {0, 125, 255, 255, "pure red"},
    {180, 125, 255, 255, "pure red from the other side"},
    {10, 125, 255, 195, "high edge of the low hue window"},
    {170, 125, 255, 195, "ten below 180"},
    {160, 125, 255, 135, "low edge of the high hue window"},
    {11, 125, 255, 0, "hue just past the low window"},
    {159, 125, 255, 0, "hue just before the high window"},
    {90, 125, 255, 0, "cyan hue"},
    {0, 110, 255, 249, "dark band edge: penalty 6"},
    {0, 111, 255, 255, "penalty drops to 0"},
    {0, 139, 255, 255, "still no penalty"},
    {0, 140, 255, 247, "bright band edge: penalty 8"},
    {0, 200, 255, 207, "brightest passing: penalty 48"},
    {0, 10, 255, 216, "darkest passing: penalty 39"},
    {0, 9, 255, 0, "too dark"},
    {0, 201, 255, 0, "too bright"},
    {0, 125, 69, 0, "too grey"},
    {0, 125, 70, 70, "just saturated enough"},
    {10, 10, 70, 0, "passes the gate, raw -29 clamps to 0"},
    {5, 60, 150, 98, "150 - 30 - 22"},
    {170, 200, 200, 92, "200 - 60 - 48"},
    {160, 200, 255, 87, "255 - 120 - 48"},
    {200, 125, 255, 255, "hue past 180 adds, then clamps to 255"},
    {181, 125, 100, 106, "hue past 180 adds 6 per step"},
    {0, 0, 0, 0, "blanked pixel"},
};

// EXPECT rather than ASSERT lets the loop go on, so one run lists every row that is wrong.
TEST(LensScore, CyanTable) {
    for (const ScoreCase& c : kCyanCases) {
        EXPECT_EQ(lens::cyanScore(c.h, c.l, c.s), c.expected)
            << "(" << c.h << ", " << c.l << ", " << c.s << "): " << c.why;
    }
}

TEST(LensScore, RedTable) {
    for (const ScoreCase& c : kRedCases) {
        EXPECT_EQ(lens::redScore(c.h, c.l, c.s), c.expected)
            << "(" << c.h << ", " << c.l << ", " << c.s << "): " << c.why;
    }
}

// This walks all 256 * 256 * 256 triples, including hues above 180. ASSERT stops at the first bad
// one instead of printing millions of messages.
TEST(LensScore, EveryPixelValueScoresWithinRangeAndPassingCyanNeverZero) {
    for (int h = 0; h < 256; ++h) {
        for (int l = 0; l < 256; ++l) {
            for (int s = 0; s < 256; ++s) {
                const int cyan = lens::cyanScore(h, l, s), red = lens::redScore(h, l, s);
                const bool cyanGate = l >= 15 && l <= 230 && s >= 50 && h >= 75 && h <= 115;
                // 18 is the score in the worst corner of the gate, hue 115, lightness 15,
                // saturation 50. A cyan score of 0 therefore always means that the gate was not
                // passed.
                ASSERT_TRUE(cyanGate ? cyan >= 18 && cyan <= 255 : cyan == 0)
                    << h << " " << l << " " << s;
                // Red gets only a range check, because a pixel that passes its gate can still
                // clamp to 0, as (10, 10, 70) does in the table.
                ASSERT_TRUE(red >= 0 && red <= 255) << h << " " << l << " " << s;
            }
        }
    }
}

// Image-level scoring, run through both the fast and the plain scorer.
class ScoreImages : public testing::TestWithParam<bool> {
  protected:
    // The test parameter picks the scorer: true runs scoreLenses, false the reference. Each TEST_P
    // below so holds both to the same expectations.
    void score(const cv::Mat& hls, cv::Mat& cyan, cv::Mat& red) {
        if (GetParam()) {
            lens::scoreLenses(hls, cyan, red);
        } else {
            lens::scoreLensesReference(hls, cyan, red);
        }
    }
};

TEST_P(ScoreImages, BlankedAndSaturatedPixels) {
    // Columns: blanked, saturated cyan at L 50, 128, 205, saturated red at H 0, 180.
    const cv::Vec3b pixels[] = {{0, 0, 0},     {90, 50, 255},   {90, 128, 255}, {90, 205, 255},
                                {0, 111, 255}, {180, 139, 255}, {0, 125, 255},  {180, 111, 255}};
    // Both arrays run parallel to pixels. The red entries stay within lightness 111 to 139 and at
    // hue 0 or 180, where nothing is taken off 255.
    const int cyanExpected[] = {0, 255, 255, 255, 0, 0, 0, 0};
    const int redExpected[] = {0, 0, 0, 0, 255, 255, 255, 255};
    // Wide enough for the vector path, each pixel repeated across its own band.
    cv::Mat hls(3, 8 * 20, CV_8UC3);
    for (int i = 0; i < 8; ++i) {
        cv::rectangle(hls, cv::Rect(20 * i, 0, 20, 3),
                      cv::Scalar(pixels[i][0], pixels[i][1], pixels[i][2]), cv::FILLED);
    }
    // The score images start at 1, which is neither expected value, so a pixel that the scorer
    // never wrote cannot pass.
    cv::Mat cyan(hls.size(), CV_8UC1, cv::Scalar(1)), red(hls.size(), CV_8UC1, cv::Scalar(1));
    score(hls, cyan, red);
    for (int i = 0; i < 8; ++i) {
        for (int x = 20 * i; x < 20 * i + 20; ++x) {
            // Row 2 is the last of three, so this also shows that the scorer got past the first
            // row.
            ASSERT_EQ(cyan.at<uchar>(2, x), cyanExpected[i]) << "column " << x;
            ASSERT_EQ(red.at<uchar>(2, x), redExpected[i]) << "column " << x;
        }
    }
}

TEST_P(ScoreImages, RowPaddingOfScoreImagesIsKept) {
    cv::Mat hls(5, 37, CV_8UC3, cv::Scalar(90, 128, 255));
    // The scores are written through 37-column views of 50-column images. That leaves 13 bytes
    // after each row which belong to the parent and must still be 42 afterwards.
    cv::Mat cyanParent(5, 50, CV_8UC1, cv::Scalar(42)), redParent(5, 50, CV_8UC1, cv::Scalar(42));
    cv::Mat cyan = cyanParent.colRange(0, 37), red = redParent.colRange(0, 37);
    // This makes sure the views really have a gap between rows (50 bytes apart, 37 used);
    // otherwise the padding checks would prove nothing.
    ASSERT_GT(cyan.step[0], static_cast<size_t>(cyan.cols));
    score(hls, cyan, red);
    EXPECT_EQ(cv::countNonZero(cyan == 255), 37 * 5);
    // Hue 90 lies outside both red windows, so red must be written as 0 over the initial 42.
    EXPECT_EQ(cv::countNonZero(red == 0), 37 * 5);
    EXPECT_EQ(cv::countNonZero(cyanParent.colRange(37, 50) == 42), 13 * 5);
    EXPECT_EQ(cv::countNonZero(redParent.colRange(37, 50) == 42), 13 * 5);
    dumpImageIfFailed(cyanParent, "_cyan");
}

TEST_P(ScoreImages, MismatchedImagesAreLeftAlone) {
    const cv::Mat hls(4, 40, CV_8UC3, cv::Scalar(90, 128, 255));
    // Only the cyan image is wrong, one row short; red has the right size. Both must keep their
    // 5s, so a mismatch in one image has to stop writing to the other too.
    cv::Mat small(3, 40, CV_8UC1, cv::Scalar(5)), red(4, 40, CV_8UC1, cv::Scalar(5));
    score(hls, small, red);
    EXPECT_EQ(cv::countNonZero(small != 5), 0);
    EXPECT_EQ(cv::countNonZero(red != 5), 0);
}

// The generator names the two runs Fast and Plain instead of by index, so a failure shows which
// scorer it came from.
INSTANTIATE_TEST_SUITE_P(FastAndPlain, ScoreImages, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Fast" : "Plain";
                         });

}  // namespace
