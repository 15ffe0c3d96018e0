// The pair rule's gap limits with lenses of unequal width, each side of each
// limit: the least gap is counted in the narrower lens's width and the
// greatest in the mean width; and no pair is made of a lens cut by the frame,
// whichever colour it is.
#include "realcamera/glasses/lens_pairing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "realcamera/glasses/glasses_tracker.h"
#include "tests/support/artifacts.h"
#include "tests/support/score_frame.h"

namespace {

struct GapCase {
    double cyanWidth, redWidth;
    double gap;  // centre to centre, across
    bool allowed;
};

// 20 and 30 px wide, both 14 high: the least gap is 1.1 x 20 = 22 px (not
// 1.1 x 30 = 33), the greatest 2.4 x 25 = 60 px (neither 2.4 x 20 = 48 nor
// 2.4 x 30 = 72).
const GapCase kGapCases[] = {
    {20, 30, 21.9, false}, {20, 30, 22.1, true}, {20, 30, 30.0, true},  {20, 30, 34.0, true},
    {20, 30, 47.0, true},  {20, 30, 59.9, true}, {20, 30, 60.1, false}, {20, 30, 73.0, false},
    {30, 20, 21.9, false}, {30, 20, 22.1, true}, {30, 20, 59.9, true},  {30, 20, 60.1, false},
};

TEST(PairAllowed, TheGapLimitsCountInTheNarrowerAndTheMeanWidth) {
    for (const GapCase& c : kGapCases) {
        const lens::LensBox cyan{100.0, 80.0, c.cyanWidth, 14.0};
        const lens::LensBox red{100.0 + c.gap, 80.0, c.redWidth, 14.0};
        EXPECT_EQ(lens::pairAllowed(cyan, red), c.allowed)
            << "cyan " << c.cyanWidth << " red " << c.redWidth << " gap " << c.gap;
        // Mirrored, the same gap with red on the left.
        const lens::LensBox mirroredRed{100.0 - c.gap, 80.0, c.redWidth, 14.0};
        EXPECT_EQ(lens::pairAllowed(cyan, mirroredRed, true), c.allowed)
            << "mirrored, cyan " << c.cyanWidth << " red " << c.redWidth << " gap " << c.gap;
    }
}

lens::Candidate candidate(double cx, bool cut) {
    lens::Candidate c;
    c.box = {cx, 80.0, 20.0, 14.0};
    c.density = 200.0;
    c.fill = 1.0;
    c.quality = 200.0;
    c.cut = cut;
    return c;
}

TEST(ChoosePair, NoPairIsMadeOfALensCutByTheFrame) {
    struct Case {
        bool cyanCut, redCut;
    };
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        const std::vector<lens::Candidate> cyan = {candidate(100.0, c.cyanCut)};
        const std::vector<lens::Candidate> red = {candidate(128.0, c.redCut)};
        ASSERT_TRUE(lens::pairAllowed(cyan[0].box, red[0].box));
        const bool paired = lens::choosePair(cyan, red, std::nullopt, 320).has_value();
        EXPECT_EQ(paired, !c.cyanCut && !c.redCut)
            << "cyan cut " << c.cyanCut << ", red cut " << c.redCut;
    }
}

TEST(ChoosePair, GlassesWithOneLensAtTheFramesEdgeAreNoPair) {
    // Painted: the red lens's lowest row is the picture's last, the cyan one
    // two cells above the bottom; as boxes the two make a pair.
    struct Case {
        const char* name;
        cv::Rect cyan, red;
    };
    const Case cases[] = {
        {"red at the bottom edge", {150, 214, 24, 16}, {184, 224, 24, 16}},
        {"cyan at the bottom edge", {150, 224, 24, 16}, {184, 214, 24, 16}},
        {"red at the right edge", {262, 100, 24, 16}, {296, 100, 24, 16}},
    };
    for (const Case& c : cases) {
        auto box = [](const cv::Rect& r) {
            return lens::LensBox{r.x + r.width / 2.0, r.y + r.height / 2.0,
                                 static_cast<double>(r.width), static_cast<double>(r.height)};
        };
        ASSERT_TRUE(lens::pairAllowed(box(c.cyan), box(c.red))) << c.name;
        ScoreFrame frame;
        paint(frame.cyan, c.cyan);
        paint(frame.red, c.red);
        lens::GlassesTracker tracker;
        const lens::GlassesResult found = tracker.track(frame.scores());
        EXPECT_FALSE(found.cyanFound || found.redFound) << c.name;
        dumpImageIfFailed(frame.both(), std::to_string(&c - cases));
    }
}

}  // namespace
