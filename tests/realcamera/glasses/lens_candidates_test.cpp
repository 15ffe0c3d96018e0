// What a candidate says of itself: cut when its lens reaches any edge of the
// frame (the right and bottom ones too, at odd frame sizes as well), and a
// quality that is its density times its fill, the fill counting at most 1.
#include "realcamera/glasses/lens_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/artifacts.h"
#include "tests/support/score_frame.h"

namespace {

struct EdgeCase {
    const char* name;
    cv::Size frame;
    cv::Rect lens;
    bool cut;
};

const EdgeCase kEdgeCases[] = {
    {"inside", {320, 240}, {150, 100, 18, 12}, false},
    {"at the left edge", {320, 240}, {0, 100, 18, 12}, true},
    {"at the top edge", {320, 240}, {150, 0, 18, 12}, true},
    {"at the right edge", {320, 240}, {302, 100, 18, 12}, true},
    {"at the bottom edge", {320, 240}, {150, 228, 18, 12}, true},
    {"six pixels from the right edge", {320, 240}, {296, 100, 18, 12}, false},
    // Past the last whole cell: the picture's own last column.
    {"at the right edge of an odd width", {321, 241}, {303, 100, 18, 12}, true},
    {"at the bottom edge of an odd height", {321, 241}, {150, 229, 18, 12}, true},
};

TEST(LensCandidates, ALensReachingAnyEdgeIsCut) {
    for (const EdgeCase& c : kEdgeCases) {
        ScoreFrame frame(c.frame.width, c.frame.height);
        paint(frame.red, c.lens);
        lens::CandidateSearch search;
        const lens::LensScores views = frame.scores();
        for (const lens::IntegralView* sums :
             {&views.redSums, (const lens::IntegralView*)nullptr}) {
            const std::vector<lens::Candidate>& found = search.find(frame.red, sums);
            ASSERT_EQ(found.size(), 1u) << c.name;
            EXPECT_EQ(found[0].cut, c.cut) << c.name << (sums ? ", integral" : ", pixels");
        }
        dumpImageIfFailed(frame.red, std::to_string(&c - kEdgeCases));
    }
}

TEST(LensCandidates, QualityIsDensityTimesAFillOfAtMostOne) {
    // A lens whose every other row is dark: 5 rows of 20 pixels at 200 over
    // 9 rows. Across, the columns are uniform (fitted width 20); down, rows
    // 0, 2, .. 8 have a variance of 8, so the fitted height is sqrt(97).
    {
        ScoreFrame frame;
        for (int row = 0; row < 9; row += 2) paint(frame.red, cv::Rect(100, 100 + row, 20, 1), 200);
        lens::CandidateSearch search;
        const std::vector<lens::Candidate>& found = search.find(frame.red, nullptr);
        ASSERT_EQ(found.size(), 1u);
        const double height = std::sqrt(97.0), area = 20.0 * height;
        const double fill = 100.0 / area, density = 200.0 * 100.0 / area;
        ASSERT_LT(fill, 1.0);
        EXPECT_NEAR(found[0].box.w, 20.0, 1e-9);
        EXPECT_NEAR(found[0].box.h, height, 1e-9);
        EXPECT_NEAR(found[0].fill, fill, 1e-9);
        EXPECT_NEAR(found[0].density, density, 1e-9);
        EXPECT_NEAR(found[0].quality, density * fill, 1e-9);
        dumpImageIfFailed(frame.red, "striped");
    }
    // A bright middle in a faint fringe that only just passes the fit's
    // threshold: the fringe widens the box little but counts in full, so
    // more pixels count than the box holds, and the quality is the density.
    // The middle's cells (mean 250) are the core; the fit reads one cell
    // round them, where the fringe lies. The threshold is a third of 250,
    // 83: the fringe at 84 weighs 2, the middle 168.
    {
        ScoreFrame frame;
        const cv::Rect fringe(104, 100, 16, 16), middle(108, 104, 8, 8);
        paint(frame.red, fringe, 84);
        paint(frame.red, middle, 250);
        // The moments by hand, about the fringe's corner.
        double weight = 0, sx = 0, sy = 0, sxx = 0, syy = 0, scored = 0;
        for (int y = 0; y < fringe.height; ++y) {
            for (int x = 0; x < fringe.width; ++x) {
                const bool inMiddle = middle.contains({fringe.x + x, fringe.y + y});
                const double w = inMiddle ? 168 : 2;
                weight += w;
                sx += w * x;
                sy += w * y;
                sxx += w * x * x;
                syy += w * y * y;
                scored += inMiddle ? 250 : 84;
            }
        }
        const double mx = sx / weight, my = sy / weight;
        const double w = std::sqrt(12.0 * (sxx / weight - mx * mx) + 1.0);
        const double h = std::sqrt(12.0 * (syy / weight - my * my) + 1.0);
        const double fill = fringe.area() / (w * h), density = scored / (w * h);
        ASSERT_GT(fill, 1.0);
        lens::CandidateSearch search;
        const std::vector<lens::Candidate>& found = search.find(frame.red, nullptr);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].box.cx, fringe.x + mx + 0.5, 1e-9);
        EXPECT_NEAR(found[0].box.w, w, 1e-9);
        EXPECT_NEAR(found[0].box.h, h, 1e-9);
        EXPECT_NEAR(found[0].fill, fill, 1e-9);
        EXPECT_NEAR(found[0].quality, density, 1e-9);
        dumpImageIfFailed(frame.red, "fringe");
    }
}

}  // namespace
