// Learning a lens's colour from painted glasses: it follows a cast, an
// exposure and a darker filter, refuses boxes of skin, grey or a poster that
// fills the ring too, never comes to accept skin, grey or white, and, with
// nothing learned, gives the fixed gates' score images byte for byte.
#include "realcamera/colours/lens_colour.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "realcamera/colours/learned_scores.h"
#include "realcamera/pass/score/lens_score.h"
#include "tests/support/artifacts.h"
#include "tests/support/every_colour.h"

namespace {

using colours::Lens;

const cv::Scalar kSkin(120, 160, 205);
const cv::Scalar kCard(30, 30, 30);
const cv::Rect kCyanBox(60, 50, 36, 30);
const cv::Rect kRedBox(130, 52, 36, 30);

// A face of skin with glasses in dark card, lenses of the given colours.
cv::Mat glasses(cv::Scalar cyan, cv::Scalar red, cv::Scalar face = kSkin) {
    cv::Mat bgr(160, 220, CV_8UC3, face);
    for (const cv::Rect& box : {kCyanBox, kRedBox}) {
        cv::rectangle(bgr, cv::Rect(box.x - 4, box.y - 4, box.width + 8, box.height + 8), kCard,
                      cv::FILLED);
    }
    cv::rectangle(bgr, kCyanBox, cyan, cv::FILLED);
    cv::rectangle(bgr, kRedBox, red, cv::FILLED);
    return bgr;
}

cv::Mat toHls(const cv::Mat& bgr) {
    cv::Mat hls;
    cv::cvtColor(bgr, hls, cv::COLOR_BGR2HLS);
    return hls;
}

cv::Vec3b hlsOf(cv::Scalar bgr) { return toHls(cv::Mat(1, 1, CV_8UC3, bgr)).at<cv::Vec3b>(0, 0); }

int fixedScore(cv::Scalar bgr, Lens lens) {
    const cv::Vec3b p = hlsOf(bgr);
    return lens == Lens::Cyan ? lens::cyanScore(p[0], p[1], p[2])
                              : lens::redScore(p[0], p[1], p[2]);
}

int scoreOf(cv::Scalar bgr, const colours::LensColour& colour, Lens lens) {
    const cv::Vec3b p = hlsOf(bgr);
    return colours::learnedScore(p[0], p[1], p[2], colour, lens);
}

// Colours no lens model may ever accept: skin lit and in shadow, lips'
// neighbours, greys of every lightness (also with a cast's tint) and white.
const std::vector<cv::Scalar> kNeverLens = {
    kSkin,
    cv::Scalar(90, 120, 170),   // skin in shadow
    cv::Scalar(150, 190, 235),  // bright skin
    cv::Scalar(60, 110, 200),   // tanned, orange-ish
    cv::Scalar(150, 160, 220),  // pink skin: hue 4, as red as a lens
    cv::Scalar(100, 105, 150),  // pink skin in shadow
    cv::Scalar(80, 100, 160),   // dark skin
    cv::Scalar(128, 128, 128),
    cv::Scalar(60, 60, 60),
    cv::Scalar(200, 200, 200),
    cv::Scalar(150, 135, 120),  // grey wall under a cool cast
    cv::Scalar(165, 140, 120),  // the same, stronger
    cv::Scalar(100, 125, 140),  // grey wall under a warm cast
    cv::Scalar(255, 255, 255),
    cv::Scalar(245, 250, 255),
};

struct CastCase {
    const char* name;
    cv::Scalar cyan, red;
};

// Lenses through what a webcam does: each must be learned, and learned so
// that the lens scores where the fixed gate gives it little or nothing.
const std::vector<CastCase> kCasts = {
    {"Plain", cv::Scalar(215, 200, 40), cv::Scalar(40, 35, 205)},
    {"StrongWarm", cv::Scalar(107, 200, 40), cv::Scalar(20, 35, 205)},  // blue x 0.5
    {"CoolCast", cv::Scalar(240, 190, 30), cv::Scalar(70, 35, 170)},
    {"UnderExposed", cv::Scalar(110, 100, 20), cv::Scalar(20, 18, 105)},
    {"DarkFilters", cv::Scalar(95, 80, 25), cv::Scalar(35, 30, 110)},  // maroon, dark teal
};

class LearnLensColour : public testing::TestWithParam<CastCase> {};

TEST_P(LearnLensColour, FollowsTheCastAndStaysOffSkinGreyAndWhite) {
    const CastCase c = GetParam();
    const cv::Mat bgr = glasses(c.cyan, c.red);
    const cv::Mat hls = toHls(bgr);
    colours::LearnedColours learned;
    const std::string line = colours::learnColours(hls, kCyanBox, kRedBox, learned);
    ASSERT_TRUE(learned.cyan && learned.red) << line;
    dumpImageIfFailed(bgr);
    for (const Lens lens : {Lens::Cyan, Lens::Red}) {
        const colours::LensColour& colour = lens == Lens::Cyan ? *learned.cyan : *learned.red;
        const cv::Scalar paint = lens == Lens::Cyan ? c.cyan : c.red;
        // The lens's own hue lies inside the learned window.
        const int offset = colours::hueOffset(hlsOf(paint)[0], lens);
        EXPECT_LE(std::abs(offset - colour.hueCentre), colour.hueReach) << line;
        // The lens scores at least as well as under the fixed gate, and well.
        EXPECT_GE(scoreOf(paint, colour, lens), fixedScore(paint, lens)) << line;
        EXPECT_GE(scoreOf(paint, colour, lens), 100) << line;
        for (const cv::Scalar& never : kNeverLens) {
            EXPECT_EQ(scoreOf(never, colour, lens), 0) << line << " accepts " << never;
        }
        // The ring (card and skin) is not the lens.
        EXPECT_EQ(scoreOf(kCard, colour, lens), 0) << line;
        // What learning gives, a remembered state may hold.
        EXPECT_TRUE(colours::withinSafeBounds(colour, lens)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Casts, LearnLensColour, testing::ValuesIn(kCasts),
                         [](const testing::TestParamInfo<CastCase>& info) {
                             return info.param.name;
                         });

TEST(LearnLensColour, TheStrongWarmCastsCyanIsFoundOnlyWhenLearned) {
    // Blue x 0.5 brings the cyan lens below the fixed window's hue 75.
    const cv::Scalar warmCyan(107, 200, 40);
    ASSERT_LT(hlsOf(warmCyan)[0], 75);
    ASSERT_EQ(fixedScore(warmCyan, Lens::Cyan), 0);
    colours::LearnedColours learned;
    colours::learnColours(toHls(glasses(warmCyan, cv::Scalar(20, 35, 205))), kCyanBox, kRedBox,
                          learned);
    ASSERT_TRUE(learned.cyan);
    EXPECT_GT(scoreOf(warmCyan, *learned.cyan, Lens::Cyan), 150);
}

TEST(LearnLensColour, TheBoundsHoldAtTheirWidest) {
    // However it was learned: the window anywhere within the bounds at its
    // widest, no saturation asked beyond the floor, every lightness free.
    for (const Lens lens : {Lens::Cyan, Lens::Red}) {
        const colours::LensBounds& bounds = colours::boundsOf(lens);
        for (int centre = bounds.hueLowest; centre <= bounds.hueHighest; ++centre) {
            const colours::LensColour widest{centre, colours::kMaxHueReach, 0, 0, 255};
            for (const cv::Scalar& never : kNeverLens) {
                EXPECT_EQ(scoreOf(never, widest, lens), 0)
                    << (lens == Lens::Cyan ? "cyan" : "red") << " centre " << centre << " accepts "
                    << never;
            }
        }
    }
}

struct RefusalCase {
    const char* name;
    cv::Scalar inBox;  // what both boxes hold
    cv::Scalar face;
    const char* why;
};

class RefuseToLearn : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefuseToLearn, LearnsNothingAndSaysWhy) {
    const RefusalCase c = GetParam();
    cv::Mat bgr = glasses(c.inBox, c.inBox, c.face);
    colours::LearnedColours learned;
    const std::string line = colours::learnColours(toHls(bgr), kCyanBox, kRedBox, learned);
    EXPECT_FALSE(learned.any()) << line;
    EXPECT_NE(line.find(c.why), std::string::npos) << line;
    EXPECT_EQ(line.rfind("Lens colours not learned: ", 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RefuseToLearn,
    testing::Values(RefusalCase{"Skin", kSkin, kSkin, "too few"},
                    RefusalCase{"Grey", cv::Scalar(128, 128, 128), kSkin, "too few"},
                    RefusalCase{"CoolGrey", cv::Scalar(150, 135, 120), kSkin, "too few"},
                    RefusalCase{"White", cv::Scalar(250, 250, 250), kSkin, "too few"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(RefuseToLearn, ABoxInsideAPosterOfTheSameColour) {
    // Boxes inside a cyan poster and a red top: the ring is the same colour,
    // so the box is not a lens.
    cv::Mat bgr(160, 220, CV_8UC3, kSkin);
    cv::rectangle(bgr, cv::Rect(30, 20, 90, 100), cv::Scalar(215, 200, 40), cv::FILLED);
    cv::rectangle(bgr, cv::Rect(110, 20, 100, 100), cv::Scalar(40, 35, 205), cv::FILLED);
    colours::LearnedColours learned;
    const std::string line = colours::learnColours(toHls(bgr), kCyanBox, kRedBox, learned);
    EXPECT_FALSE(learned.any()) << line;
    EXPECT_NE(line.find("does not stand out"), std::string::npos) << line;
}

TEST(LearnLensColour, ARefusedLensKeepsWhatItHad) {
    colours::LearnedColours learned;
    colours::learnColours(toHls(glasses(cv::Scalar(215, 200, 40), cv::Scalar(40, 35, 205))),
                          kCyanBox, kRedBox, learned);
    ASSERT_TRUE(learned.cyan && learned.red);
    const colours::LensColour red = *learned.red;
    // The red lens covered by a hand: skin in its box.
    const std::string line = colours::learnColours(toHls(glasses(cv::Scalar(240, 190, 30), kSkin)),
                                                   kCyanBox, kRedBox, learned);
    EXPECT_EQ(line.rfind("Lens colours learned: cyan hue ", 0), 0u) << line;
    EXPECT_NE(line.find("red not (the red box holds too few red pixels)"), std::string::npos)
        << line;
    ASSERT_TRUE(learned.red);
    EXPECT_EQ(learned.red->hueCentre, red.hueCentre);
    EXPECT_EQ(learned.red->minSaturation, red.minSaturation);
}

TEST(LearnLensColour, TheRingRaisesTheSaturationAboveACastWall) {
    // A cool cast: the wall around the cyan lens is bluish grey that the
    // fixed cyan gate lets in; the lens is far more saturated.
    const cv::Scalar wall(190, 150, 110);
    const cv::Scalar lensCyan(235, 200, 30);
    ASSERT_GT(fixedScore(wall, Lens::Cyan), 0);
    const cv::Mat bgr = glasses(lensCyan, cv::Scalar(40, 35, 205), wall);
    colours::LearnedColours learned;
    const std::string line = colours::learnColours(toHls(bgr), kCyanBox, kRedBox, learned);
    ASSERT_TRUE(learned.cyan) << line;
    EXPECT_GT(learned.cyan->minSaturation, hlsOf(wall)[2]) << line;
    EXPECT_EQ(scoreOf(wall, *learned.cyan, Lens::Cyan), 0) << line;
    EXPECT_GT(scoreOf(lensCyan, *learned.cyan, Lens::Cyan), 0) << line;
}

// A lens of three hues in HLS, on skin that neither lens's bounds hold: a
// fifth of it at the low hue, a fifth at the high, the rest between. The
// 10th and 90th percentiles are the low and high hues, the median the
// middle, so the window reaches the farther of them plus the hue margin, and
// the lightness band the lens's lightness plus the light margin each way.
TEST(LearnLensColour, TheWindowReachesTheMarginsBeyondTheLens) {
    struct Case {
        Lens lens;
        int low, middle, high;  // OpenCV hues
        int light, saturation;
        colours::LensColour expected;
    };
    const int reach = 8 + colours::kHueMargin;
    const Case cases[] = {
        {Lens::Cyan,
         82,
         90,
         98,
         120,
         200,
         {0, reach, 200, 120 - colours::kLightMargin, 120 + colours::kLightMargin}},
        {Lens::Red,
         170,
         178,
         6,
         100,
         210,
         {-2, reach, 210, 100 - colours::kLightMargin, 100 + colours::kLightMargin}},
    };
    for (const Case& c : cases) {
        cv::Mat hls(60, 60, CV_8UC3, cv::Scalar(15, 150, 100));  // skin: hue 15, saturation 100
        const cv::Rect box(20, 20, 10, 10);
        hls(box).setTo(cv::Scalar(c.middle, c.light, c.saturation));
        hls(cv::Rect(20, 20, 10, 2)).setTo(cv::Scalar(c.low, c.light, c.saturation));
        hls(cv::Rect(20, 28, 10, 2)).setTo(cv::Scalar(c.high, c.light, c.saturation));
        const colours::Learned learned = colours::learnLensColour(hls, box, c.lens);
        ASSERT_TRUE(learned.colour) << learned.why;
        EXPECT_EQ(learned.colour->hueCentre, c.expected.hueCentre);
        EXPECT_EQ(learned.colour->hueReach, c.expected.hueReach);
        EXPECT_EQ(learned.colour->minSaturation, c.expected.minSaturation);
        EXPECT_EQ(learned.colour->lightLow, c.expected.lightLow);
        EXPECT_EQ(learned.colour->lightHigh, c.expected.lightHigh);
    }
}

TEST(ScoreWithColours, NothingLearnedIsTheFixedGatesByteForByte) {
    // Every colour there is, once; then a learned pair forgotten again.
    const cv::Mat hls = toHls(everyColour(4096));
    cv::Mat fixedCyan(hls.size(), CV_8UC1), fixedRed(hls.size(), CV_8UC1);
    lens::scoreLensesReference(hls, fixedCyan, fixedRed);
    colours::LearnedColours learned;
    colours::learnColours(toHls(glasses(cv::Scalar(107, 200, 40), cv::Scalar(35, 30, 110))),
                          kCyanBox, kRedBox, learned);
    ASSERT_TRUE(learned.cyan && learned.red);
    cv::Mat cyan(hls.size(), CV_8UC1), red(hls.size(), CV_8UC1);
    colours::scoreWithColours(hls, learned, cyan, red);
    EXPECT_GT(cv::norm(cyan, fixedCyan, cv::NORM_INF), 0);  // learning changed them
    learned = {};
    for (const lens::Kernels kernels : {lens::Kernels::Fastest, lens::Kernels::Baseline}) {
        colours::scoreWithColours(hls, learned, cyan, red, kernels);
        EXPECT_EQ(cv::norm(cyan, fixedCyan, cv::NORM_INF), 0);
        EXPECT_EQ(cv::norm(red, fixedRed, cv::NORM_INF), 0);
    }
}

TEST(ScoreWithColours, OneLensLearnedLeavesTheOtherFixed) {
    const cv::Mat hls = toHls(everyColour(4096));
    cv::Mat fixedCyan(hls.size(), CV_8UC1), fixedRed(hls.size(), CV_8UC1);
    lens::scoreLensesReference(hls, fixedCyan, fixedRed);
    colours::LearnedColours learned;
    learned.red = colours::LensColour{2, 8, 120, 40, 120};
    cv::Mat cyan(hls.size(), CV_8UC1), red(hls.size(), CV_8UC1);
    colours::scoreWithColours(hls, learned, cyan, red);
    EXPECT_EQ(cv::norm(cyan, fixedCyan, cv::NORM_INF), 0);
    EXPECT_GT(cv::countNonZero(red), 0);
}

// The vector rows against the plain rule, pixel by pixel, for every colour
// there is (and a width that leaves a tail of 13 pixels in every row).
TEST(ScoreWithColours, EveryPixelIsThePlainRule) {
    const cv::Mat all = toHls(everyColour(4096));
    const cv::Mat hls = all(cv::Rect(0, 0, 4093, all.rows));
    colours::LearnedColours warm;
    colours::learnColours(toHls(glasses(cv::Scalar(107, 200, 40), cv::Scalar(35, 30, 110))),
                          kCyanBox, kRedBox, warm);
    ASSERT_TRUE(warm.cyan && warm.red);
    colours::LearnedColours edges;  // windows past the bounds, a band that is empty
    edges.cyan = colours::LensColour{30, 20, 0, 200, 100};
    edges.red = colours::LensColour{-25, 20, 250, 0, 255};
    int model = 0;
    for (const colours::LearnedColours& models : {colours::seedColours(), warm, edges}) {
        SCOPED_TRACE(model++);
        cv::Mat cyan(hls.size(), CV_8UC1), red(hls.size(), CV_8UC1);
        colours::scoreWithColours(hls, models, cyan, red);
        int mismatches = 0;
        for (int y = 0; y < hls.rows; ++y) {
            for (int x = 0; x < hls.cols; ++x) {
                const cv::Vec3b p = hls.at<cv::Vec3b>(y, x);
                mismatches += cyan.at<uchar>(y, x) !=
                              colours::learnedScore(p[0], p[1], p[2], *models.cyan, Lens::Cyan);
                mismatches += red.at<uchar>(y, x) !=
                              colours::learnedScore(p[0], p[1], p[2], *models.red, Lens::Red);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
