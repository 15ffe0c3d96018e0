// The best-square search on drawn score images, and the glasses box.
#include "realcamera/search/lens_search.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "realcamera/search/glasses_box.h"
#include "tests/support/artifacts.h"

namespace {

// Draws small score images whose best square can be worked out by hand and checks position, side
// and return value against it. The parameterised fixture sends each image through one of the two
// searches, so both must give the same literal answers, ties included. The later tests need no
// fixture: they check the integral image the fast search leaves behind, the scaling of pixel
// squares to fractions of the image, and the box derived from two lens boxes.
constexpr int kWidth = 320, kHeight = 240;

// Every fixture runs through both the fast search and the plain one.
class Search : public testing::TestWithParam<bool> {
  protected:
    // The parameter picks the search: true is the fast one, which also needs an integral buffer,
    // false the plain one.
    bool find(const cv::Mat& score, lens::Square& best, int firstColumn = 0) {
        if (GetParam()) return lens::findBestSquare(score, firstColumn, m_integral, best);
        return lens::findBestSquareReference(score, firstColumn, best);
    }

    void expectSquare(const cv::Mat& score, int x, int y, int side, int firstColumn = 0) {
        lens::Square best;
        EXPECT_TRUE(find(score, best, firstColumn));
        EXPECT_EQ(best.x, x);
        EXPECT_EQ(best.y, y);
        EXPECT_EQ(best.side, side);
        dumpImageIfFailed(score);
    }

    // The odd starting values 7, 8, 9 show that a failed search leaves the caller's square
    // untouched.
    void expectNothing(const cv::Mat& score) {
        lens::Square best{7, 8, 9};
        EXPECT_FALSE(find(score, best));
        EXPECT_EQ(best.x, 7);
        EXPECT_EQ(best.y, 8);
        EXPECT_EQ(best.side, 9);
        dumpImageIfFailed(score);
    }

    // Takes width before height, the reverse of the rows, columns order of the cv::Mat
    // constructor.
    static cv::Mat zeros(int width = kWidth, int height = kHeight) {
        return cv::Mat(height, width, CV_8UC1, cv::Scalar(0));
    }

    // Reused by successive finds within one test, even when the image size changes, as in the
    // narrow-image test.
    cv::Mat m_integral;
};

TEST_P(Search, FindsNothingWhereNoScannedSquareHasAScore) {
    // A score of zero is not enough to win, so an all-zero image has no best square.
    expectNothing(zeros());
    const cv::Rect unreached[] = {
        {kWidth - 1, 0, 1, kHeight},  // last column
        {0, kHeight - 1, kWidth, 1},  // last row
        {314, 0, 6, kHeight},         // columns no coarse square reaches
        {0, 236, kWidth, 4},          // rows no coarse square reaches
    };
    for (const cv::Rect& band : unreached) {
        SCOPED_TRACE(testing::Message() << band);
        // A fresh image for each band, so that no earlier band adds to the score.
        cv::Mat score = zeros();
        score(band) = 255;
        expectNothing(score);
    }
}

TEST_P(Search, UniformImageGrowsTheCoarseBestToTheLargestRefinedSide) {
    // 255 makes sum * 1000 overflow 32 bits at these sides.
    for (const int value : {1, 77, 255}) {
        SCOPED_TRACE(value);
        // A square's score grows as its sum divided by its side, here value * side, so the largest
        // side wins. All positions tie at that side, and the first one scanned, (0, 0), is kept.
        expectSquare(cv::Mat(kHeight, kWidth, CV_8UC1, cv::Scalar(value)), 0, 0, 106);
    }
}

TEST_P(Search, BlockIsFoundOnTheOddRowsTheRefinementReaches) {
    cv::Mat score = zeros();
    cv::rectangle(score, cv::Rect(100, 60, 40, 40), cv::Scalar(200), cv::FILLED);
    // Row 60 is not reached at side 40. One row off, side 40 scores 200 * 40 * 39 / 40 = 7800,
    // while side 41 from row 59 holds the whole block and scores 200 * 40 * 40 / 41, about 7804.
    expectSquare(score, 100, 59, 41);
}

TEST_P(Search, SmallestSearchableWidthTriesOnlySide30) {
    cv::Mat score = zeros(90, 60);
    cv::rectangle(score, cv::Rect(10, 10, 30, 30), cv::Scalar(100), cv::FILLED);
    expectSquare(score, 10, 10, 30);

    // One column less than the smallest width: the same block is there, but no side is tried.
    cv::Mat narrow = zeros(89, 60);
    cv::rectangle(narrow, cv::Rect(10, 10, 30, 30), cv::Scalar(100), cv::FILLED);
    expectNothing(narrow);
    expectNothing(cv::Mat());
}

TEST_P(Search, EqualScoresKeepTheSquareScannedFirst) {
    // Two identical blocks on the coarse grid of side 40 (multiples of 13).
    cv::Mat sameRow = zeros();
    cv::rectangle(sameRow, cv::Rect(26, 52, 40, 40), cv::Scalar(200), cv::FILLED);
    cv::rectangle(sameRow, cv::Rect(208, 52, 40, 40), cv::Scalar(200), cv::FILLED);
    expectSquare(sameRow, 26, 52, 40);

    // An upper row comes first even when its column comes later.
    cv::Mat twoRows = zeros();
    cv::rectangle(twoRows, cv::Rect(208, 13, 40, 40), cv::Scalar(200), cv::FILLED);
    cv::rectangle(twoRows, cv::Rect(26, 130, 40, 40), cv::Scalar(200), cv::FILLED);
    expectSquare(twoRows, 208, 13, 40);

    // 40 wide, 42 high: refined squares (26, 54, 40), (26, 52, 41) and (26, 52, 42)
    // all equal the coarse best, and none of them replaces it.
    cv::Mat tall = zeros();
    cv::rectangle(tall, cv::Rect(26, 52, 40, 42), cv::Scalar(200), cv::FILLED);
    // Sum over side is 200 * 40 * 40 / 40 = 8000 for the coarse square and 200 * 40 * 42 / 42 =
    // 8000 at side 42, so only a strictly higher score may replace the best.
    expectSquare(tall, 26, 52, 40);
}

TEST_P(Search, FirstColumnBoundsTheSquaresAndCanLeaveNoRefinementWindow) {
    // From column 285 only side 30 fits, once per row; the window then starts
    // at 285 and ends at 320 - 6 - 30 = 284, so the coarse square stands.
    cv::Mat score = zeros();
    cv::rectangle(score, cv::Rect(270, 100, 50, 40), cv::Scalar(150), cv::FILLED);
    // Rows 100 and 110 both hold a full 30 x 30 part of the block; the upper one is scanned first
    // and stays.
    expectSquare(score, 285, 100, 30, 285);
    // With the whole width open, the block's left part is found instead.
    lens::Square best;
    ASSERT_TRUE(find(score, best, 0));
    // Larger squares fit further left: side 40 at (273, 104) scores 150 * 36 = 5400, against 150 *
    // 30 = 4500 for the square at 285.
    EXPECT_LT(best.x, 285);
}

TEST_P(Search, NegativeFirstColumnSearchesFromColumnZero) {
    // Squares never start left of the image.
    cv::Mat score = zeros();
    cv::rectangle(score, cv::Rect(0, 60, 40, 40), cv::Scalar(200), cv::FILLED);
    lens::Square fromZero, fromNegative;
    ASSERT_TRUE(find(score, fromZero, 0));
    ASSERT_TRUE(find(score, fromNegative, -25));
    EXPECT_EQ(fromNegative.x, fromZero.x);
    EXPECT_EQ(fromNegative.y, fromZero.y);
    EXPECT_EQ(fromNegative.side, fromZero.side);
    EXPECT_EQ(fromZero.x, 0);
}

INSTANTIATE_TEST_SUITE_P(FastAndPlain, Search, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Becomes the last part of each test's name, so a failure tells which
                             // search it came from.
                             return info.param ? "Fast" : "Plain";
                         });

TEST(FindBestSquare, FillsTheIntegralEvenWhenTooNarrowToSearch) {
    cv::Mat score(60, 89, CV_8UC1, cv::Scalar(2));
    cv::Mat integral;
    lens::Square best;
    EXPECT_FALSE(lens::findBestSquare(score, 0, integral, best));
    // The integral has one extra row and column of zeros in front, so 89 x 60 pixels give 90 x 61
    // entries and the last entry holds the total.
    ASSERT_EQ(integral.size(), cv::Size(90, 61));
    EXPECT_EQ(integral.at<int>(60, 89), 2 * 89 * 60);
    EXPECT_EQ(integral.at<int>(0, 89), 0);
}

TEST(TrackBox, SquaresAreNormalisedByWidthAndHeight) {
    const TrackBox uniform = lens::toTrackBox({0, 0, 106}, kWidth, kHeight);
    EXPECT_EQ(uniform, (TrackBox{0.0f, 0.0f, static_cast<float>(106.0 / 320.0),
                                 static_cast<float>(106.0 / 240.0)}));
    const TrackBox block = lens::toTrackBox({100, 59, 41}, kWidth, kHeight);
    EXPECT_FLOAT_EQ(block.x, 0.3125f);
    EXPECT_EQ(block.y, static_cast<float>(59.0 / 240.0));
    EXPECT_EQ(block.w, static_cast<float>(41.0 / 320.0));
    EXPECT_EQ(block.h, static_cast<float>(41.0 / 240.0));
    const TrackBox small = lens::toTrackBox({10, 10, 30}, 90, 60);
    EXPECT_EQ(small, (TrackBox{static_cast<float>(10.0 / 90.0), static_cast<float>(10.0 / 60.0),
                               static_cast<float>(30.0 / 90.0), 0.5f}));
}

TEST(GlassesBox, SpansFromTheCyanLensToTheRedLens) {
    const TrackBox cyan{0.25f, 0.5f, 0.125f, 0.125f}, red{0.625f, 0.5f, 0.125f, 0.125f};
    EXPECT_EQ(lens::glassesBox(cyan, red), (TrackBox{0.25f, 0.5f, 0.5f, 0.125f}));
    const TrackBox swapped = lens::glassesBox(red, cyan);
    // The width runs from the first box's left edge to the second's right edge: 0.25 + 0.125 -
    // 0.625 = -0.25. The sign is kept, so a negative width tells that the lenses are swapped.
    EXPECT_EQ(swapped.w, -0.25f);
    EXPECT_EQ(swapped.x, 0.625f);
    EXPECT_EQ(swapped.h, 0.125f);
    EXPECT_EQ(swapped.y, 0.5f);
}

TEST(GlassesBox, RedNeverFoundLeavesANegativeBoxFromCyan) {
    const TrackBox cyan{0.25f, 0.5f, 0.125f, 0.25f};
    // An all-zero red box puts its right and bottom edges at 0, so width and height become minus
    // cyan's left and top.
    const TrackBox glasses = lens::glassesBox(cyan, TrackBox{});
    EXPECT_EQ(glasses.w, -0.25f);
    EXPECT_EQ(glasses.h, -0.5f);
    EXPECT_EQ(glasses.x, (0.25f + 0.125f) * 0.5f + 0.125f);
    EXPECT_EQ(glasses.y, (0.5f + 0.25f) * 0.5f + 0.25f);
}

TEST(GlassesBox, UnequalLensesCentreBetweenTheirInnerEdges) {
    const TrackBox cyan{0.1f, 0.2f, 0.2f, 0.3f}, red{0.6f, 0.4f, 0.1f, 0.2f};
    const TrackBox glasses = lens::glassesBox(cyan, red);
    // Expected values repeat the additions in the same order, because these decimals are not exact
    // in float and the comparison is.
    const float w = (0.6f + 0.1f) - 0.1f, h = (0.4f + 0.2f) - 0.2f;
    EXPECT_EQ(glasses.w, w);
    EXPECT_EQ(glasses.h, h);
    // The midpoint of the inner edges 0.3 and 0.6 is 0.45; less half the width 0.6 that gives
    // 0.15, not cyan's left edge 0.1. The two agree only when the lenses are equally wide.
    EXPECT_EQ(glasses.x, ((0.1f + 0.2f) + 0.6f) * 0.5f + w * -0.5f);
    EXPECT_EQ(glasses.y, ((0.2f + 0.3f) + 0.4f) * 0.5f + h * -0.5f);
}

}  // namespace
