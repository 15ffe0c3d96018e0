// The cell grid's floor: a cell whose mean score is exactly the floor is lit,
// one a single score point under it is not, from the integral and from the
// pixels alike.
#include "realcamera/glasses/lens_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/artifacts.h"
#include "tests/support/score_frame.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kSide = 4;  // 320 / 80 cells across
constexpr uint32_t kFloorMean = 12;

TEST(CellSums, ACellAtTheFloorIsLitAndOneBelowItIsNot) {
    ASSERT_EQ(lens::cellSideFor(kWidth), kSide);
    ScoreFrame frame(kWidth, kHeight);
    cv::Mat& score = frame.red;
    auto cell = [](int i, int j) { return cv::Rect(i * kSide, j * kSide, kSide, kSide); };
    paint(score, cell(10, 5), kFloorMean);  // sum 192: the floor exactly
    paint(score, cell(20, 5), kFloorMean);  // one pixel a point lower: sum 191
    score.at<uchar>(5 * kSide, 20 * kSide) = kFloorMean - 1;
    paint(score, cell(30, 7), kFloorMean + 1);  // sum 208, the best
    const std::vector<int> expectedLit = {5 * 80 + 10, 7 * 80 + 30};
    const uint32_t expectedBest = (kFloorMean + 1) * kSide * kSide;

    const lens::LensScores views = frame.scores();
    lens::CellGrid fromIntegral, fromPixels;
    lens::cellSums(views.redSums, kSide, kFloorMean, fromIntegral);
    lens::cellSumsReference(score, kSide, kFloorMean, fromPixels);
    for (const lens::CellGrid* grid : {&fromIntegral, &fromPixels}) {
        const char* path = grid == &fromIntegral ? "integral" : "pixels";
        ASSERT_EQ(grid->cols, 80) << path;
        EXPECT_EQ(grid->at(10, 5), kFloorMean * kSide * kSide) << path;
        EXPECT_EQ(grid->at(20, 5), kFloorMean * kSide * kSide - 1) << path;
        EXPECT_EQ(grid->lit, expectedLit) << path;
        EXPECT_EQ(grid->best, expectedBest) << path;
    }
    dumpImageIfFailed(score);
}

}  // namespace
