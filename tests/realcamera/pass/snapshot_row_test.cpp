// The frame pass with a background snapshot, whose rows are converted,
// blanked and scored in registers, against cv::cvtColor, blankBackground and
// the plain scorer on every 24-bit colour.
#include "realcamera/pass/snapshot_row.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <vector>

#include "realcamera/pass/frame_pass.h"
#include "realcamera/pass/score/lens_score.h"
#include "realcamera/simd/cpu_features.h"
#include "tests/support/artifacts.h"
#include "tests/support/every_colour.h"

namespace {

constexpr int kWidth = 4096;  // a multiple of 32: the register kernel sees every pixel

TEST(SnapshotRow, EveryColourIsBlankedAndScoredAsTheTwoStepWayDoes) {
    ASSERT_TRUE(lens::FramePass::available());
    const cv::Mat bgr = everyColour(kWidth);
    // A snapshot near each colour: the colour itself with up to 40 added or
    // taken off each channel, so that some of every rule blank and some keep.
    cv::RNG rng(20261223);
    cv::Mat jitter(bgr.size(), CV_16SC3);
    rng.fill(jitter, cv::RNG::UNIFORM, -40, 41);
    cv::Mat snapshot;
    cv::Mat(cv::Mat_<cv::Vec3s>(bgr) + jitter).convertTo(snapshot, CV_8UC3);
    cv::Mat snapshotHls, hls;
    cv::cvtColor(snapshot, snapshotHls, cv::COLOR_BGR2HLS);
    cv::Mat expectedFrame = bgr.clone();
    cv::cvtColor(expectedFrame, hls, cv::COLOR_BGR2HLS);
    background::blankBackground(snapshotHls, expectedFrame, hls);
    cv::Mat cyan(bgr.size(), CV_8UC1), red(bgr.size(), CV_8UC1);
    lens::scoreLensesReference(hls, cyan, red);
    const int blanked = cv::countNonZero(expectedFrame.reshape(1, kColours).col(0) == 0);
    EXPECT_GT(blanked, kColours / 20);
    EXPECT_LT(blanked, kColours * 19 / 20);

    const background::Bounds bounds = background::toBounds(snapshotHls);
    // Without AVX2 the fastest kernels are the baseline ones: checking them
    // twice would pass for a check of the register kernel.
    const bool avx2 = lens::detail::avx2Available();
    std::vector<lens::Kernels> kernelSets = {lens::Kernels::Baseline};
    if (avx2) kernelSets.push_back(lens::Kernels::Fastest);
    for (const lens::Kernels kernels : kernelSets) {
        SCOPED_TRACE(kernels == lens::Kernels::Baseline ? "baseline" : "AVX2");
        cv::Mat frame, passCyan(bgr.size(), CV_8UC1), passRed(bgr.size(), CV_8UC1);
        lens::SharedRowIntegral cyanSums, redSums;
        lens::FramePass pass;
        ASSERT_TRUE(pass.run(bgr, frame, &bounds, passCyan, passRed, cyanSums, redSums, kernels));
        EXPECT_EQ(cv::countNonZero(frame.reshape(1) != expectedFrame.reshape(1)), 0);
        EXPECT_EQ(cv::countNonZero(passCyan != cyan), 0);
        EXPECT_EQ(cv::countNonZero(passRed != red), 0);
        if (HasFailure()) dumpImageIfFailed(frame);
    }
    if (!avx2) GTEST_SKIP() << "no AVX2 on this processor: only the baseline kernels were checked";
}

}  // namespace
