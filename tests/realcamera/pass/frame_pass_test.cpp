// The one-pass scoring against cv::cvtColor, background::blankBackground,
// the plain scorer and cv::integral one after the other, on random frames.
#include "realcamera/pass/frame_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "realcamera/integral/integral_rows.h"
#include "realcamera/pass/hls/hls_convert.h"
#include "realcamera/pass/score/lens_score.h"
#include "tests/support/artifacts.h"

namespace {

// Compares the combined frame pass with the same work done in separate steps, byte for byte. A
// random scene goes through twoSteps for the expected frame, scores and integrals, and through
// onePass, which runs both forms of FramePass::run and checks them against each other before
// returning one result. Further tests take the blanking of single rows and the building of
// integrals on their own. The comparisons with a kernel argument are repeated for each kernel set
// the machine can run.
bool same(const cv::Mat& a, const cv::Mat& b) {
    // Size and type come first because the != of two matrices throws when they differ. The
    // comparison yields a mask per channel, which reshape(1) flattens for countNonZero.
    return a.size() == b.size() && a.type() == b.type() &&
           cv::countNonZero(cv::Mat(a != b).reshape(1)) == 0;
}

// The faster set is added only where AVX2 exists, so elsewhere the tests still run with the
// baseline alone.
std::vector<lens::Kernels> kernelSets() {
    std::vector<lens::Kernels> sets = {lens::Kernels::Baseline};
    if (lens::detail::avx2Available()) sets.push_back(lens::Kernels::Fastest);
    return sets;
}

// A frame, and a snapshot that matches it in some places and not in others:
// noise, then the frame with a patch of changes and some jitter.
struct Scene {
    cv::Mat frame, snapshot;
};

// Only the changed patches draw from rng; cv::randu uses OpenCV's own generator, so the noise does
// not depend on the seed passed in.
Scene randomScene(std::mt19937& rng, int width, int height) {
    Scene scene;
    scene.frame.create(height, width, CV_8UC3);
    cv::randu(scene.frame, 0, 256);
    // A grey wall: whole blocks too grey for either lens, where the kernels
    // take their short cuts.
    scene.frame(cv::Rect(0, 0, width, height / 3)) = cv::Scalar(120, 118, 125);
    // The + 1 keeps the patch at least one pixel large on the smallest frames, where the divisions
    // give 0.
    cv::rectangle(scene.frame, cv::Rect(width / 5, height / 4, width / 4 + 1, height / 3 + 1),
                  cv::Scalar(230, 220, 30), cv::FILLED);  // cyan
    cv::circle(scene.frame, cv::Point(width * 2 / 3, height / 2), height / 5 + 1,
               cv::Scalar(30, 40, 220), cv::FILLED);  // red
    scene.snapshot = scene.frame.clone();
    cv::Mat jitter(height, width, CV_8UC3);
    // Up to 39 is added per channel, saturating at 255, so many pixels stay near enough to the
    // snapshot to be blanked and others do not.
    cv::randu(jitter, 0, 40);
    scene.snapshot += jitter;
    std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1);
    for (int i = 0; i < 4; ++i) {
        cv::rectangle(scene.snapshot, cv::Point(x(rng), y(rng)), cv::Point(x(rng), y(rng)),
                      cv::Scalar(x(rng) % 256, y(rng) % 256, 128), cv::FILLED);
    }
    return scene;
}

struct Result {
    cv::Mat frame, cyan, red, cyanIntegral, redIntegral;
};

// A null snapshot means no blanking. The order matters: the HLS image is made from the frame
// before blanking, and the scorer then reads the blanked HLS.
Result twoSteps(const cv::Mat& frame, const cv::Mat* snapshot) {
    Result r;
    // Blanking writes in place, and the caller uses the same scene again for the next run.
    r.frame = frame.clone();
    cv::Mat hls;
    cv::cvtColor(r.frame, hls, cv::COLOR_BGR2HLS);
    if (snapshot) {
        cv::Mat snapshotHls;
        cv::cvtColor(*snapshot, snapshotHls, cv::COLOR_BGR2HLS);
        background::blankBackground(snapshotHls, r.frame, hls);
    }
    r.cyan.create(frame.size(), CV_8UC1);
    r.red.create(frame.size(), CV_8UC1);
    lens::scoreLensesReference(hls, r.cyan, r.red);
    cv::integral(r.cyan, r.cyanIntegral, CV_32S);
    cv::integral(r.red, r.redIntegral, CV_32S);
    return r;
}

// The pass on views into larger images, so no row step equals its width.
Result onePass(const cv::Mat& frame, const cv::Mat* snapshot, lens::Kernels kernels) {
    cv::Mat frameParent(frame.rows + 2, frame.cols + 5, CV_8UC3, cv::Scalar::all(9));
    cv::Mat view = frameParent(cv::Rect(2, 1, frame.cols, frame.rows));
    frame.copyTo(view);
    // One guard column on the left and two on the right hold 7, which shows a write past either
    // end of a row.
    cv::Mat cyanParent(frame.rows, frame.cols + 3, CV_8UC1, cv::Scalar(7));
    cv::Mat redParent(frame.rows, frame.cols + 3, CV_8UC1, cv::Scalar(7));
    Result r;
    r.cyan = cyanParent.colRange(1, frame.cols + 1);
    r.red = redParent.colRange(1, frame.cols + 1);
    background::Bounds bounds;
    if (snapshot) {
        cv::Mat snapshotHls;
        cv::cvtColor(*snapshot, snapshotHls, cv::COLOR_BGR2HLS);
        bounds = background::toBounds(snapshotHls);
    }
    lens::FramePass pass;
    // This form blanks the view itself, so the result is cloned from it afterwards.
    EXPECT_TRUE(pass.run(view, snapshot ? &bounds : nullptr, r.cyan, r.red, &r.cyanIntegral,
                         &r.redIntegral, kernels));
    r.frame = view.clone();
    // The same from a separate source, with integrals that share rows: the
    // frame, the scores and every integral row the same.
    const cv::Mat source = frame.clone();
    // The second form leaves its source alone and fills a frame that starts out empty. It runs on
    // the same pass object, so anything left over from the first run would show here.
    cv::Mat copied, cyan(frame.size(), CV_8UC1), red(frame.size(), CV_8UC1);
    lens::SharedRowIntegral cyanShared, redShared;
    EXPECT_TRUE(pass.run(source, copied, snapshot ? &bounds : nullptr, cyan, red, cyanShared,
                         redShared, kernels));
    EXPECT_TRUE(same(source, frame));
    EXPECT_TRUE(same(copied, r.frame));
    EXPECT_TRUE(same(cyan, r.cyan));
    EXPECT_TRUE(same(red, r.red));
    for (const auto& [shared, full] :
         {std::pair{&cyanShared, &r.cyanIntegral}, std::pair{&redShared, &r.redIntegral}}) {
        EXPECT_TRUE(shared->complete());
        // The rows are read only from a complete integral; the failure has already been recorded
        // above.
        if (!shared->complete()) continue;
        // An integral has one row and one column more than its scores, hence the <= here and the
        // cols + 1 values compared.
        for (int y = 0; y <= frame.rows; ++y) {
            EXPECT_TRUE(
                std::equal(shared->row(y), shared->row(y) + frame.cols + 1, full->ptr<int>(y)))
                << "integral row " << y;
        }
    }
    // Nothing outside the views was written.
    EXPECT_EQ(cv::countNonZero(cyanParent.col(0) != 7) + cv::countNonZero(redParent.col(0) != 7) +
                  cv::countNonZero(cyanParent.col(frame.cols + 1) != 7),
              0);
    EXPECT_EQ(cv::countNonZero(frameParent.row(0).reshape(1) != 9), 0);
    return r;
}

TEST(FramePass, GivesTheBytesOfConversionBlankingScoringAndIntegral) {
    ASSERT_TRUE(lens::FramePass::available());
    std::mt19937 rng(20261223);
    // Only 320 is a multiple of 16 or 32; the other widths leave a remainder after whole vector
    // blocks, and 15, 3 rows high, and 1 are shorter than one block of 16.
    const cv::Size sizes[] = {{320, 240}, {321, 241}, {17, 5},  {15, 3},
                              {1, 1},     {100, 7},   {641, 3}, {1283, 2}};
    for (const cv::Size size : sizes) {
        const Scene scene = randomScene(rng, size.width, size.height);
        for (const bool withSnapshot : {false, true}) {
            const cv::Mat* snapshot = withSnapshot ? &scene.snapshot : nullptr;
            const Result expected = twoSteps(scene.frame, snapshot);
            if (withSnapshot && size.area() > 100) {  // the snapshot both blanks and keeps
                // One row per pixel, so column 0 is the blue byte and a zero there stands for a
                // blanked pixel. For 320 x 240 the count must lie between 3840 and 72960, or the
                // scene would test only one outcome.
                const int black =
                    cv::countNonZero(expected.frame.reshape(1, size.area()).col(0) == 0);
                EXPECT_GT(black, size.area() / 20);
                EXPECT_LT(black, size.area() * 19 / 20);
            }
            for (const lens::Kernels kernels : kernelSets()) {
                SCOPED_TRACE(testing::Message()
                             << size << (withSnapshot ? " with" : " without") << " snapshot, "
                             << (kernels == lens::Kernels::Baseline ? "baseline" : "AVX2"));
                const Result got = onePass(scene.frame, snapshot, kernels);
                EXPECT_TRUE(same(got.frame, expected.frame));
                EXPECT_TRUE(same(got.cyan, expected.cyan));
                EXPECT_TRUE(same(got.red, expected.red));
                EXPECT_TRUE(same(got.cyanIntegral, expected.cyanIntegral));
                EXPECT_TRUE(same(got.redIntegral, expected.redIntegral));
            }
        }
        dumpImageIfFailed(scene.frame);
    }
}

TEST(FramePass, BlanksTheBackgroundByTheSameRulesOnEveryRuleBoundary) {
    // Values on both sides of every threshold of isBackground, in every
    // combination of snapshot and current lightness and saturation.
    const int edges[] = {0,  19, 20, 21,  29,  30,  31,  49,  50,  51,  69,
                         70, 71, 90, 120, 180, 219, 220, 229, 230, 231, 255};
    std::vector<cv::Vec3b> snapshot, current;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> hue(0, 180);
    for (const int bl : edges) {
        for (const int bs : edges) {
            for (const int l : edges) {
                for (const int s : edges) {
                    const int bh = hue(rng);
                    // The offset runs from -50 to 50, which reaches both sides of the hue limits
                    // 30 and 50. For example l 50 and s 49 give 99 - 50 = 49, just inside, and l
                    // 50 with s 50 gives 50, just outside.
                    const int h = std::clamp(bh + (l + s) % 101 - 50, 0, 180);
                    snapshot.emplace_back(bh, bl, bs);
                    current.emplace_back(h, l, s);
                }
            }
        }
    }
    const int width = 997;  // not a multiple of the vector width
    const int height = static_cast<int>(snapshot.size()) / width;
    // These matrices only point into the vectors, so the vectors must outlive them and must not
    // grow from here on.
    const cv::Mat snapshotHls(height, width, CV_8UC3, snapshot.data());
    const cv::Mat currentHls(height, width, CV_8UC3, current.data());
    const background::Bounds bounds = background::toBounds(snapshotHls);
    cv::Mat frame(height, width, CV_8UC3, cv::Scalar(1, 2, 3));
    cv::Mat expectedFrame = frame.clone(), expectedHls = currentHls.clone();
    background::blankBackground(snapshotHls, expectedFrame, expectedHls);
    cv::Mat expectedPlanes[3];
    cv::split(expectedHls, expectedPlanes);
    for (const lens::Kernels kernels : kernelSets()) {
        // blankRow changes the frame and the three planes in place, so each kernel set starts from
        // fresh copies.
        cv::Mat blanked = frame.clone();
        cv::Mat row[3];
        cv::split(currentHls, row);
        for (int y = 0; y < height; ++y) {
            background::blankRow(bounds, y, row[0].ptr(y), row[1].ptr(y), row[2].ptr(y),
                                 blanked.ptr(y), width, kernels);
        }
        EXPECT_TRUE(same(blanked, expectedFrame));
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(same(row[c], expectedPlanes[c])) << "channel " << c;
    }
    // The table really exercises both outcomes.
    const int blanked = cv::countNonZero(expectedFrame.reshape(1).col(0) == 0);
    EXPECT_GT(blanked, height / 10);
    EXPECT_LT(blanked, height * 9 / 10 * width);
}

TEST(IntegralRows, MatchThePlainSumsForEveryWidthAndCvIntegral) {
    std::mt19937 rng(8);
    for (int width = 0; width <= 70; ++width) {
        // Width 0 is cut from a matrix one column wide, which keeps its three rows; the integral
        // must then still have its single column of zeros.
        cv::Mat score(3, std::max(width, 1), CV_8UC1);
        cv::randu(score, 0, 256);
        score = score.colRange(0, width);
        for (const lens::Kernels kernels : kernelSets()) {
            cv::Mat integral;
            lens::buildIntegral(score, integral, kernels);
            // Entry (r, c) is the sum of the scores above row r and left of column c, so row 0 and
            // column 0 are zero. The widths up to 70 cover two blocks of 32 and a remainder.
            for (int r = 0; r <= score.rows; ++r) {
                for (int c = 0; c <= width; ++c) {
                    int expected = 0;
                    for (int y = 0; y < r; ++y) {
                        for (int x = 0; x < c; ++x) expected += score.at<uchar>(y, x);
                    }
                    ASSERT_EQ(integral.at<int>(r, c), expected) << width << " " << r << "," << c;
                }
            }
        }
    }
    cv::Mat score(241, 321, CV_8UC1), mine, theirs;
    cv::randu(score, 0, 256);
    lens::buildIntegral(score, mine);
    cv::integral(score, theirs, CV_32S);
    EXPECT_TRUE(same(mine, theirs));
}

TEST(IntegralRows, SharedRowsMatchCvIntegralAndStoreOnlyRowsThatChange) {
    std::mt19937 rng(12);
    struct Case {
        const char* name;
        cv::Size size;
        std::vector<int> litRows;  // rows with scores; the others all zero
    };
    const Case cases[] = {
        {"all zero", {37, 9}, {}},           {"first and last rows", {33, 6}, {0, 5}},
        {"a band", {64, 20}, {7, 8, 9, 10}}, {"every row", {17, 5}, {0, 1, 2, 3, 4}},
        {"one column wide", {1, 4}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat score(c.size, CV_8UC1, cv::Scalar(0));
        for (const int y : c.litRows) {
            cv::randu(score.row(y), 0, 256);
            // Random values could all be zero, above all in a row one pixel wide, and such a row
            // would not be stored.
            score.at<uchar>(y, static_cast<int>(rng() % c.size.width)) = 255;  // never all zero
        }
        cv::Mat theirs;
        cv::integral(score, theirs, CV_32S);
        for (const lens::Kernels kernels : kernelSets()) {
            lens::SharedRowIntegral mine;
            lens::buildIntegral(score, mine, kernels);
            ASSERT_TRUE(mine.complete());
            // An all-zero score row repeats the integral row above it and needs no storage. The
            // band of 4 lit rows in 20 thus stores 5 rows, the first being the row of zeros, while
            // row(y) still answers for all 21.
            EXPECT_EQ(mine.storedRows(), 1 + static_cast<int>(c.litRows.size()));
            for (int y = 0; y <= score.rows; ++y) {
                EXPECT_TRUE(
                    std::equal(mine.row(y), mine.row(y) + score.cols + 1, theirs.ptr<int>(y)))
                    << "row " << y;
            }
        }
    }
    // Reused for another size, it starts afresh.
    lens::SharedRowIntegral reused;
    // The small image of ones has the integral x * y, ending in 0 3 6 9 12 15, so sums or rows
    // left from the larger image would stand out.
    cv::Mat big(30, 40, CV_8UC1), small(3, 5, CV_8UC1, cv::Scalar(1)), theirs;
    cv::randu(big, 0, 256);
    lens::buildIntegral(big, reused);
    lens::buildIntegral(small, reused);
    cv::integral(small, theirs, CV_32S);
    ASSERT_TRUE(reused.complete());
    EXPECT_EQ(reused.height(), 3);
    for (int y = 0; y <= 3; ++y) {
        EXPECT_TRUE(std::equal(reused.row(y), reused.row(y) + 6, theirs.ptr<int>(y)));
    }
}

}  // namespace
