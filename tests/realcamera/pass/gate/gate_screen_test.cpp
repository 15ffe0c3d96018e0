// The gate screen against the exact scores of every 24-bit colour, alone and
// inside the frame pass.
#include "realcamera/pass/gate/gate_screen.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "realcamera/pass/frame_pass.h"
#include "realcamera/pass/score/lens_score.h"
#include "realcamera/simd/cpu_features.h"
#include "tests/support/every_colour.h"

namespace {

// Holds a quick screen of BGR pixels to the exact lens scores, over an image of every colour. The
// first test reads the screen's mask directly and counts its misses and its savings; the second
// runs the whole frame pass and compares its scores with those of a full conversion. The screen
// may let a worthless colour through, but must not drop one that scores.
constexpr int kWidth = 4096;  // a multiple of 32: the screen sees every pixel

TEST(GateScreen, RulesOutOnlyColoursThatScoreNothingAndMostOfThem) {
    // The mask function is called directly, and its instructions would crash a processor without
    // AVX2.
    if (!lens::detail::avx2Available()) GTEST_SKIP() << "no AVX2 here";
    const cv::Mat bgr = everyColour(kWidth);
    cv::Mat hls;
    cv::cvtColor(bgr, hls, cv::COLOR_BGR2HLS);
    long wronglyRuledOut = 0, ruledOut = 0, scoreNothing = 0;
    cv::Vec3b firstWrong;
    for (int y = 0; y < bgr.rows; ++y) {
        const uchar* in = bgr.ptr<uchar>(y);
        const uchar* converted = hls.ptr<uchar>(y);
        for (int x = 0; x < kWidth; x += 32) {
            // One call reads 32 pixels, 96 bytes, and bit i answers for pixel x + i.
            const uint32_t mask = lens::detail::mayScoreMaskAvx2(in + 3 * x);
            for (int i = 0; i < 32; ++i) {
                const uchar* p = converted + 3 * (x + i);
                const bool scores =
                    lens::cyanScore(p[0], p[1], p[2]) > 0 || lens::redScore(p[0], p[1], p[2]) > 0;
                const bool may = (mask >> i) & 1;
                scoreNothing += !scores;
                ruledOut += !may;
                // The counter is raised only when the first two conditions hold, and its old value
                // of 0 picks out the first wrong colour for the message.
                if (scores && !may && wronglyRuledOut++ == 0) {
                    firstWrong = {in[3 * (x + i)], in[3 * (x + i) + 1], in[3 * (x + i) + 2]};
                }
            }
        }
    }
    EXPECT_EQ(wronglyRuledOut, 0) << "first BGR " << firstWrong;
    // The margins cost little: nearly every colour that scores nothing is skipped.
    EXPECT_GT(ruledOut, scoreNothing * 95 / 100) << ruledOut << " of " << scoreNothing;
}

TEST(GateScreen, FramePassScoresEveryColourAsTheConversionDoes) {
    ASSERT_TRUE(lens::FramePass::available());
    cv::Mat bgr = everyColour(kWidth);
    cv::Mat hls, cyan(bgr.size(), CV_8UC1), red(bgr.size(), CV_8UC1);
    cv::cvtColor(bgr, hls, cv::COLOR_BGR2HLS);
    lens::scoreLenses(hls, cyan, red);
    cv::Mat passCyan(bgr.size(), CV_8UC1), passRed(bgr.size(), CV_8UC1);
    lens::FramePass pass;
    // Without bounds nothing is blanked, so the scores depend on the colours alone; the null
    // integrals are not built.
    ASSERT_TRUE(pass.run(bgr, nullptr, passCyan, passRed, nullptr, nullptr));
    EXPECT_EQ(cv::countNonZero(passCyan != cyan), 0);
    EXPECT_EQ(cv::countNonZero(passRed != red), 0);
}

}  // namespace
