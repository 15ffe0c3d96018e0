// The learned colours' one pass against the steps one after the other
// (cv::cvtColor, scoreWithColours, cv::integral), byte for byte: every colour
// there is, row widths with every kind of end, windows at the edges of the
// bounds, one lens learned and the other fixed; its screen with learned gates
// on every colour; and the tracker's poll with learned colours against its
// own two-step poll.
#include "realcamera/colours/learned_pass.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "realcamera/colours/learned_row_scorer.h"
#include "realcamera/pass/gate/gate_screen.h"
#include "realcamera/real_camera.h"
#include "realcamera/simd/cpu_features.h"
#include "tests/support/artifacts.h"
#include "tests/support/every_colour.h"

namespace {

using colours::LearnedColours;
using colours::LensColour;

LearnedColours both(LensColour cyan, LensColour red) {
    LearnedColours c;
    c.cyan = cyan;
    c.red = red;
    return c;
}

// Windows learning can give, some at the very edges of the bounds, and models
// with one lens learned.
std::vector<LearnedColours> models() {
    std::vector<LearnedColours> all = {
        colours::seedColours(),
        both({-12, 7, 155, 60, 140}, {-3, 6, 140, 50, 120}),     // a warm cast, learned
        both({-25, 20, 100, 15, 230}, {-25, 20, 110, 10, 175}),  // the low ends
        both({30, 20, 255, 200, 100}, {7, 6, 250, 0, 255}),      // the high ends, empty bands
        both({30, 6, 120, 90, 160}, {7, 20, 120, 90, 160}),
    };
    LearnedColours cyanOnly, redOnly;
    cyanOnly.cyan = LensColour{5, 10, 130, 60, 150};
    redOnly.red = LensColour{-6, 8, 150, 40, 130};
    all.push_back(cyanOnly);
    all.push_back(redOnly);
    return all;
}

// The steps one after the other, from the frame's HLS.
struct Steps {
    cv::Mat cyan, red, cyanIntegral, redIntegral;
    Steps(const cv::Mat& hls, const LearnedColours& colours)
        : cyan(hls.size(), CV_8UC1), red(hls.size(), CV_8UC1) {
        colours::scoreWithColours(hls, colours, cyan, red, lens::Kernels::Baseline);
        cv::integral(cyan, cyanIntegral, CV_32S);
        cv::integral(red, redIntegral, CV_32S);
    }
};

// The first row where the integral differs, or -1.
int firstDifferentRow(const lens::SharedRowIntegral& rows, const cv::Mat& integral) {
    if (!rows.complete()) return 0;
    for (int y = 0; y < integral.rows; ++y) {
        const int* expected = integral.ptr<int>(y);
        if (!std::equal(rows.row(y), rows.row(y) + integral.cols, expected)) return y;
    }
    return -1;
}

// Frames: every colour (4096 wide, and 4093, so each row ends in pixels of
// OpenCV's scalar code), then random pixels and lens-coloured blocks at
// widths from 1 up, so that rows end inside a block, a lane and nowhere.
std::vector<cv::Mat> frames() {
    const cv::Mat all = everyColour(4096);
    std::vector<cv::Mat> out = {all, all(cv::Rect(0, 0, 4093, all.rows)).clone()};
    std::mt19937 rng(3031u);
    for (const int width : {1, 7, 8, 15, 16, 31, 32, 33, 47, 64, 95, 333, 640}) {
        cv::Mat frame(24, width, CV_8UC3);
        cv::randu(frame, 0, 256);
        const int side = std::max(1, width / 5);
        cv::rectangle(frame, cv::Rect(width / 4, 4, side, 8), cv::Scalar(215, 200, 40), cv::FILLED);
        cv::rectangle(frame, cv::Rect(width / 2, 10, side, 8), cv::Scalar(40, 35, 205), cv::FILLED);
        out.push_back(frame);
    }
    return out;
}

TEST(LearnedPass, GivesTheStepsBytesAndIntegrals) {
    if (!colours::LearnedPass::available()) {
        GTEST_SKIP() << "this processor or OpenCV build has no one pass for learned colours";
    }
    colours::LearnedPass pass;
    const std::vector<LearnedColours> all = models();
    for (const cv::Mat& frame : frames()) {
        SCOPED_TRACE(testing::Message() << frame.size());
        cv::Mat hls;
        cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
        cv::Mat cyan(frame.size(), CV_8UC1), red(frame.size(), CV_8UC1);
        lens::SharedRowIntegral cyanSums, redSums;
        for (size_t model = 0; model < all.size(); ++model) {
            SCOPED_TRACE(testing::Message() << "model " << model);
            const Steps expected(hls, all[model]);
            ASSERT_TRUE(pass.run(frame, all[model], cyan, red, cyanSums, redSums));
            EXPECT_EQ(cv::norm(cyan, expected.cyan, cv::NORM_INF), 0);
            EXPECT_EQ(cv::norm(red, expected.red, cv::NORM_INF), 0);
            EXPECT_EQ(firstDifferentRow(cyanSums, expected.cyanIntegral), -1);
            EXPECT_EQ(firstDifferentRow(redSums, expected.redIntegral), -1);
            if (HasFailure()) {
                dumpImageIfFailed(frame);
                return;
            }
        }
    }
}

// The screen with learned gates, alone: no colour that a learned colour
// scores is ruled out, and nearly all that score nothing are, for windows at
// both ends of the bounds.
TEST(LearnedPass, TheScreenRulesOutOnlyColoursThatScoreNothingAndMostOfThem) {
    if (!lens::detail::avx2Available()) GTEST_SKIP() << "no AVX2 here";
    constexpr int kWidth = 4096;  // a multiple of 32: the screen sees every pixel
    const cv::Mat bgr = everyColour(kWidth);
    cv::Mat hls;
    cv::cvtColor(bgr, hls, cv::COLOR_BGR2HLS);
    const std::vector<LearnedColours> all = models();
    for (const size_t model : {size_t{0}, size_t{2}, size_t{3}}) {
        SCOPED_TRACE(testing::Message() << "model " << model);
        const LensColour cyan = *all[model].cyan, red = *all[model].red;
        const colours::detail::RowScorer cyanScorer(cyan, colours::Lens::Cyan),
            redScorer(red, colours::Lens::Red);
        const lens::detail::ScreenGates gates =
            lens::detail::screenGates(redScorer.gate(), cyanScorer.gate());
        long wronglyRuledOut = 0, ruledOut = 0, scoreNothing = 0;
        for (int y = 0; y < bgr.rows; ++y) {
            const uchar* in = bgr.ptr<uchar>(y);
            const uchar* p = hls.ptr<uchar>(y);
            for (int x = 0; x < kWidth; x += 32) {
                const uint32_t mask = lens::detail::mayScoreMaskAvx2(in + 3 * x, gates);
                for (int i = 0; i < 32; ++i) {
                    const uchar* px = p + 3 * (x + i);
                    const bool scores =
                        colours::learnedScore(px[0], px[1], px[2], cyan, colours::Lens::Cyan) > 0 ||
                        colours::learnedScore(px[0], px[1], px[2], red, colours::Lens::Red) > 0;
                    const bool may = (mask >> i) & 1;
                    scoreNothing += !scores;
                    ruledOut += !may;
                    wronglyRuledOut += scores && !may;
                }
            }
        }
        EXPECT_EQ(wronglyRuledOut, 0);
        EXPECT_GT(ruledOut, scoreNothing * 95 / 100) << ruledOut << " of " << scoreNothing;
    }
}

TEST(LearnedPass, LeavesTheBaselineKernelsAndOtherImagesToTheSteps) {
    const cv::Mat frame(16, 40, CV_8UC3, cv::Scalar(215, 200, 40));
    cv::Mat cyan(frame.size(), CV_8UC1, cv::Scalar(7)), red(frame.size(), CV_8UC1, cv::Scalar(7));
    lens::SharedRowIntegral cyanSums, redSums;
    colours::LearnedPass pass;
    const LearnedColours seed = colours::seedColours();
    EXPECT_FALSE(pass.run(frame, seed, cyan, red, cyanSums, redSums, lens::Kernels::Baseline));
    cv::Mat small(8, 40, CV_8UC1);
    EXPECT_FALSE(pass.run(frame, seed, small, red, cyanSums, redSums));
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    EXPECT_FALSE(pass.run(grey, seed, cyan, red, cyanSums, redSums));
    EXPECT_EQ(cv::countNonZero(cyan != 7), 0);  // nothing written
}

// Glasses over a noisy room that moves from poll to poll.
cv::Mat room(std::mt19937& rng, cv::Size size, int shift) {
    cv::Mat frame(size, CV_8UC3);
    cv::RNG grain(rng());
    grain.fill(frame, cv::RNG::UNIFORM, 30, 140);
    const cv::Size lensSize(size.width / 10, size.width / 15);
    const cv::Point cyan(size.width / 3 + shift, size.height / 3);
    cv::rectangle(frame, cv::Rect(cyan, lensSize), cv::Scalar(200, 170, 60), cv::FILLED);
    cv::rectangle(frame, cv::Rect(cyan + cv::Point(lensSize.width * 7 / 5, 0), lensSize),
                  cv::Scalar(50, 40, 190), cv::FILLED);
    return frame;
}

TEST(LearnedPass, ThePollWithLearnedColoursIsTheTwoStepPoll) {
    // Seeding, then learning as the pair holds; a snapshot from the fourth
    // poll on. The two-step camera keeps to cv::cvtColor and scoreWithColours.
    std::mt19937 rng(3032u);
    for (const cv::Size size : {cv::Size(320, 240), cv::Size(333, 201)}) {
        SCOPED_TRACE(testing::Message() << size);
        RealCamera onePass, twoSteps;
        std::ostringstream sink;
        twoSteps.m_pollPath.onePass = false;
        for (RealCamera* camera : {&onePass, &twoSteps}) {
            camera->m_out = &sink;
            camera->m_err = &sink;
            camera->setTracker(TrackerKind::Glasses);
            camera->m_learnColours = true;
        }
        for (int poll = 0; poll < 20; ++poll) {
            SCOPED_TRACE(testing::Message() << "poll " << poll);
            const cv::Mat frame = room(rng, size, poll);
            float a[12] = {}, b[12] = {};
            for (RealCamera* camera : {&onePass, &twoSteps}) {
                if (poll == 14) camera->killBackground();
                camera->processFrame(frame);
                float* out = camera == &onePass ? a : b;
                camera->trackGlasses(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7],
                                     out[8], out[9], out[10], out[11]);
            }
            EXPECT_EQ(onePass.m_colours, twoSteps.m_colours);
            for (int i = 0; i < 12; ++i) EXPECT_EQ(a[i], b[i]) << "output " << i;
            for (int which = 0; which < 3; ++which) {
                ASSERT_NE(onePass.image(which), nullptr);
                EXPECT_EQ(cv::norm(*onePass.image(which), *twoSteps.image(which), cv::NORM_INF), 0)
                    << "image " << which;
            }
            if (HasFailure()) {
                dumpImageIfFailed(frame);
                return;
            }
        }
        EXPECT_TRUE(onePass.m_colours.cyan && onePass.m_colours.red) << "never learned";
    }
}

}  // namespace
