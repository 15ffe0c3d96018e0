// The fast scorer and search against their plain versions, on random frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "realcamera/pass/score/lens_score.h"
#include "realcamera/pass/score/score_kernels.h"
#include "realcamera/search/lens_search.h"
#include "realcamera/search/square_scan.h"
#include "realcamera/simd/cpu_features.h"
#include "tests/support/artifacts.h"

namespace {

// Fills each row through its own pointer, with columns times element size as the byte count, so
// the same loop serves one- and three-channel 8-bit images. The generator comes by reference:
// successive calls give different images, and a fixed seed gives the same sequence again.
cv::Mat randomImage(std::mt19937& rng, int width, int height, int type) {
    cv::Mat image(height, width, type);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.ptr<uchar>(y);
        for (size_t i = 0; i < image.cols * image.elemSize(); ++i) row[i] = byte(rng);
    }
    return image;
}

// A view of the middle of a larger image, so its row step exceeds its width.
cv::Mat paddedView(cv::Mat& parent, int width, int height) {
    // The view starts at column 3, row 2, so the parent must be at least width + 3 by height + 2.
    // It shares the parent's pixels: what is written through the view lands in the parent.
    return parent(cv::Rect(3, 2, width, height));
}

// Gives the row-major index of the first differing pixel, or -1 when there is none. In a
// 320-column image, a difference at x 5, y 2 gives 2 * 320 + 5 = 645. Both images must be
// single-channel 8-bit, and b at least as large as a, whose size bounds the loops.
int firstDifference(const cv::Mat& a, const cv::Mat& b) {
    for (int y = 0; y < a.rows; ++y) {
        for (int x = 0; x < a.cols; ++x) {
            if (a.at<uchar>(y, x) != b.at<uchar>(y, x)) return y * a.cols + x;
        }
    }
    return -1;
}

struct Size {
    int width, height;
};
// Widths that leave different remainders after 16-pixel blocks: 320 leaves none, 321 one, 322 two;
// 17 is one block and a pixel, and 15 never fills a block.
const Size kSizes[] = {{320, 240}, {321, 241}, {322, 240}, {17, 5}, {15, 3}, {640, 480}};

TEST(FastScores, MatchTheReferenceOnRandomFrames) {
    std::mt19937 rng(20261222);
    for (const Size size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const cv::Mat hls = randomImage(rng, size.width, size.height, CV_8UC3);
        // Filled with 7 beforehand, so a pixel the fast scorer leaves unwritten shows as a
        // difference wherever the reference is not 7.
        cv::Mat cyan(hls.size(), CV_8UC1, cv::Scalar(7)), red(hls.size(), CV_8UC1, cv::Scalar(7));
        cv::Mat cyanRef(hls.size(), CV_8UC1), redRef(hls.size(), CV_8UC1);
        lens::scoreLenses(hls, cyan, red);
        lens::scoreLensesReference(hls, cyanRef, redRef);
        EXPECT_EQ(firstDifference(cyan, cyanRef), -1);
        EXPECT_EQ(firstDifference(red, redRef), -1);
        dumpImageIfFailed(hls, "_hls");
    }
}

// Every (H, L, S) through each row kernel: one image per hue, lightness down
// the rows, saturation across.
void expectKernelExact(void (*scoreRow)(const uchar*, uchar*, uchar*, int)) {
    // One buffer is refilled for each hue, so 256 images of 256 by 256 cover all 16,777,216 inputs
    // without holding them at once. Hues above 180 are covered too.
    cv::Mat hls(256, 256, CV_8UC3);
    cv::Mat cyan(hls.size(), CV_8UC1), red(hls.size(), CV_8UC1);
    for (int h = 0; h < 256; ++h) {
        for (int l = 0; l < 256; ++l) {
            for (int s = 0; s < 256; ++s) hls.at<cv::Vec3b>(l, s) = cv::Vec3b(h, l, s);
        }
        // The kernel gets one row at a time. 256 is a multiple of both 16 and 32, so this sweep
        // says little about leftover pixels; KernelsHandleEveryRowWidth covers those.
        for (int l = 0; l < 256; ++l)
            scoreRow(hls.ptr<uchar>(l), cyan.ptr<uchar>(l), red.ptr<uchar>(l), 256);
        int wrong = 0;
        // Both loops test the count, so the fifth wrong pixel ends the scan instead of flooding
        // the log.
        for (int l = 0; l < 256 && wrong < 5; ++l) {
            for (int s = 0; s < 256 && wrong < 5; ++s) {
                if (cyan.at<uchar>(l, s) != lens::cyanScore(h, l, s) ||
                    red.at<uchar>(l, s) != lens::redScore(h, l, s)) {
                    ++wrong;
                    ADD_FAILURE() << "H " << h << " L " << l << " S " << s << ": cyan "
                                  << int(cyan.at<uchar>(l, s)) << " red "
                                  << int(red.at<uchar>(l, s));
                }
            }
        }
        // The first bad hue ends the sweep, which caps a broken kernel at five failures in all.
        if (wrong) return;
    }
}

TEST(FastScores, BaselineKernelMatchesOnEveryPixelValue) {
    expectKernelExact(lens::detail::scoreRowBaseline);
}

TEST(FastScores, Avx2KernelMatchesOnEveryPixelValue) {
    // The check has to come before the kernel runs, since AVX2 instructions on a processor without
    // them would kill the whole test program.
    if (!lens::detail::avx2Available()) GTEST_SKIP() << "no AVX2 on this processor";
    expectKernelExact(lens::detail::scoreRowAvx2);
}

TEST(FastScores, KernelsHandleEveryRowWidth) {
    // Widths around the 16- and 32-pixel blocks, including hues above 180
    // that send a block the plain way.
    std::mt19937 rng(3);
    const cv::Mat hls = randomImage(rng, 100, 1, CV_8UC3);
    // Width 0 is included: the kernel must then write nothing, so even the first output byte has
    // to keep its 77. Each width takes a prefix of the same random row.
    for (int width = 0; width <= 100; ++width) {
        uchar cyanRef[100], redRef[100];
        for (int x = 0; x < width; ++x) {
            const uchar* p = hls.ptr<uchar>(0) + 3 * x;
            cyanRef[x] = static_cast<uchar>(lens::cyanScore(p[0], p[1], p[2]));
            redRef[x] = static_cast<uchar>(lens::redScore(p[0], p[1], p[2]));
        }
        for (const auto kernel : {lens::detail::scoreRowBaseline, lens::detail::scoreRowAvx2}) {
            if (kernel == lens::detail::scoreRowAvx2 && !lens::detail::avx2Available()) continue;
            // One byte longer than the widest row, so that index width is still inside the array
            // when width is 100.
            uchar cyan[101], red[101];
            std::fill(cyan, cyan + 101, 77);
            std::fill(red, red + 101, 77);
            // Exactly the row's bytes, so a read past them shows under AddressSanitizer.
            const std::vector<uchar> row(hls.ptr<uchar>(0), hls.ptr<uchar>(0) + 3 * width);
            kernel(row.data(), cyan, red, width);
            ASSERT_TRUE(std::equal(cyan, cyan + width, cyanRef)) << "width " << width;
            ASSERT_TRUE(std::equal(red, red + width, redRef)) << "width " << width;
            // The byte just past the row must keep its filler. This catches a kernel that stores a
            // whole block where only part of one is left.
            ASSERT_EQ(cyan[width], 77) << "width " << width;
            ASSERT_EQ(red[width], 77) << "width " << width;
        }
    }
}

TEST(FastScores, MatchTheReferenceOnPaddedViews) {
    std::mt19937 rng(7);
    for (const Size size : {Size{321, 241}, Size{100, 7}}) {
        // Nine extra columns and four extra rows leave a border of 3 and 6 columns at the sides
        // and 2 rows above and below the view.
        cv::Mat hlsParent = randomImage(rng, size.width + 9, size.height + 4, CV_8UC3);
        const cv::Mat hls = paddedView(hlsParent, size.width, size.height);
        // The three parents differ in width on purpose. For 321 pixels the row steps are 990 bytes
        // for hls, 326 for cyan and 332 for red, so a scorer that used one image's step for
        // another would write or read the wrong pixels.
        cv::Mat cyanParent(size.height + 4, size.width + 5, CV_8UC1, cv::Scalar(99));
        cv::Mat redParent(size.height + 4, size.width + 11, CV_8UC1, cv::Scalar(99));
        cv::Mat cyan = paddedView(cyanParent, size.width, size.height);
        cv::Mat red = paddedView(redParent, size.width, size.height);
        cv::Mat cyanRef(hls.size(), CV_8UC1), redRef(hls.size(), CV_8UC1);
        lens::scoreLenses(hls, cyan, red);
        lens::scoreLensesReference(hls, cyanRef, redRef);
        EXPECT_EQ(firstDifference(cyan, cyanRef), -1);
        EXPECT_EQ(firstDifference(red, redRef), -1);
        // Everything around the views is untouched.
        cv::Mat cyanMask(cyanParent.size(), CV_8UC1, cv::Scalar(1));
        // Assigning to the sub-rectangle writes into the mask itself, leaving 1 in the border and
        // 0 over the view.
        cyanMask(cv::Rect(3, 2, size.width, size.height)) = 0;
        cv::Mat redMask(redParent.size(), CV_8UC1, cv::Scalar(1));
        redMask(cv::Rect(3, 2, size.width, size.height)) = 0;
        // The comparison gives 255 where a pixel is no longer 99. The mask turns that into 1 in
        // the border and 0 inside the view, so the count is the number of border pixels
        // overwritten.
        EXPECT_EQ(cv::countNonZero((cyanParent != 99) & cyanMask), 0);
        EXPECT_EQ(cv::countNonZero((redParent != 99) & redMask), 0);
    }
}

// Noise under drawn blobs of varied values, like lenses in front of a room.
cv::Mat blobScores(std::mt19937& rng, int width, int height, int noiseMax) {
    cv::Mat score(height, width, CV_8UC1);
    std::uniform_int_distribution<int> noise(0, noiseMax);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) score.at<uchar>(y, x) = static_cast<uchar>(noise(rng));
    }
    // Blob values start at 60, clear of quiet noise up to 20 but lost within noise up to 255. The
    // max keeps the extent range valid for small images: a width of 20 would give an upper limit
    // of 5, raised to 6.
    std::uniform_int_distribution<int> value(60, 255), px(0, width - 1), py(0, height - 1),
        extent(5, std::max(6, width / 4));
    for (int i = 0; i < 3; ++i) {
        const cv::Point corner(px(rng), py(rng));
        const int e = extent(rng);
        // A blob may start at the last row or column; OpenCV clips the drawing to the image, so
        // cut-off blobs at the border are among the cases.
        cv::rectangle(score, corner, corner + cv::Point(e, e * 3 / 4), cv::Scalar(value(rng)),
                      cv::FILLED);
        cv::circle(score, cv::Point(px(rng), py(rng)), extent(rng) / 2, cv::Scalar(value(rng)),
                   cv::FILLED);
    }
    return score;
}

// The square is compared even when nothing was found, so a failed search must also leave the same
// values behind as the plain one.
void expectSameSquare(bool found, const lens::Square& square, bool plainFound,
                      const lens::Square& plain) {
    EXPECT_EQ(found, plainFound);
    EXPECT_EQ(square.x, plain.x);
    EXPECT_EQ(square.y, plain.y);
    EXPECT_EQ(square.side, plain.side);
}

// The fast search, and its baseline kernels on the same integral, against the plain one.
void expectSameSearch(const cv::Mat& score, int firstColumn, cv::Mat& integral) {
    // All three start from the same unlikely values, so a field that one search sets and another
    // leaves alone shows up as a difference.
    lens::Square fast{-1, -2, -3}, baseline{-1, -2, -3}, plain{-1, -2, -3};
    const bool plainFound = lens::findBestSquareReference(score, firstColumn, plain);
    // Must run before the view below is made: this call brings the integral to the size and
    // contents that the baseline search then reads.
    const bool fastFound = lens::findBestSquare(score, firstColumn, integral, fast);
    expectSameSquare(fastFound, fast, plainFound, plain);
    // step1 counts ints rather than bytes, matching the int pointer. The view carries the size of
    // the score image, while the integral has one more row and column.
    const lens::IntegralView view{integral.ptr<int>(0), integral.step1(), score.cols, score.rows};
    const bool baselineFound =
        lens::searchSquares(view, firstColumn, baseline, lens::Kernels::Baseline);
    expectSameSquare(baselineFound, baseline, plainFound, plain);
    dumpImageIfFailed(score);
}

TEST(FastSearch, MatchesTheReferenceOnBlobsAndNoise) {
    std::mt19937 rng(4242);
    // Declared outside the loops so that each search inherits the buffer of the one before, often
    // of another size and full of old sums.
    cv::Mat integral;
    const Size sizes[] = {{320, 240}, {321, 241}, {322, 240}, {90, 60}, {95, 200}, {640, 480}};
    for (const Size size : sizes) {
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(testing::Message()
                         << size.width << "x" << size.height << " round " << round);
            // Quiet noise, loud noise (pure noise when the blobs hardly stand out), sparse.
            const int noiseMax = round % 3 == 0 ? 20 : round % 3 == 1 ? 255 : 1;
            const cv::Mat score = blobScores(rng, size.width, size.height, noiseMax);
            expectSameSearch(score, 0, integral);
            expectSameSearch(score, 37, integral);
        }
    }
}

TEST(FastSearch, MatchesTheReferenceOnPureNoiseAndPaddedViews) {
    std::mt19937 rng(99);
    cv::Mat integral;
    for (const Size size : {Size{320, 240}, Size{321, 241}, Size{150, 100}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        cv::Mat parent = randomImage(rng, size.width + 13, size.height + 5, CV_8UC1);
        expectSameSearch(parent, 0, integral);
        expectSameSearch(paddedView(parent, size.width, size.height), 0, integral);
        // The comparison gives 255 or 0, and the AND keeps the pixel's own value where it was
        // above 250. Only 251 to 255 survive, about 2 percent of the pixels; the rest become 0.
        cv::Mat sparse = (parent > 250) & parent;
        expectSameSearch(paddedView(sparse, size.width, size.height), 3, integral);
    }
}

TEST(FastSearch, ReusesAnIntegralBufferOfTheRightSizeAndRecreatesAWrongOne) {
    std::mt19937 rng(5);
    const cv::Mat score = blobScores(rng, 320, 240, 30);
    // The type is already right and only the size is wrong, so the size alone must cause the
    // buffer to be recreated.
    cv::Mat integral(10, 10, CV_32SC1);
    expectSameSearch(score, 0, integral);
    ASSERT_EQ(integral.size(), cv::Size(321, 241));
    ASSERT_EQ(integral.type(), CV_32SC1);
    const int* buffer = integral.ptr<int>(0);
    expectSameSearch(score, 0, integral);
    // An unchanged address after the second search of the same size shows that the buffer was used
    // again, which spares an allocation per frame.
    EXPECT_EQ(integral.ptr<int>(0), buffer);
}

}  // namespace
