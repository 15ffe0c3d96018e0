// Lens-coloured things behind a viewer without glasses that look like a pair
// (what a photograph on the wall gives): each refused on its own, and real
// glasses in the same frame still found while it is there, even though it
// scores brighter than they do.
#include <gtest/gtest.h>

#include <string>

#include "realcamera/glasses/glasses_tracker.h"
#include "tests/support/artifacts.h"
#include "tests/support/score_frame.h"

namespace {

// Real glasses, dimmer than the things beside them: 30 x 20 px lenses, 42 px
// apart centre to centre (1.4 lens widths), well inside the frame.
const cv::Rect kRealCyan(184, 140, 30, 20);
const cv::Rect kRealRed(226, 140, 30, 20);
constexpr int kRealScore = 120;

struct FalsePair {
    const char* name;
    cv::Rect cyan, red;
    int cyanScore, redScore;
};

// Each is lens-shaped, alike in size and level, the red right of the cyan.
const FalsePair kFalsePairs[] = {
    // Two sweets at the bottom of the picture, half out of it: 1.4 widths apart.
    {"two blobs cut by the frame's bottom edge", {20, 228, 30, 12}, {62, 228, 30, 12}, 250, 250},
    // Skin grain under a dark photograph: barely above an empty cell.
    {"a red patch that scores like grain", {20, 30, 30, 20}, {62, 30, 30, 20}, 250, 16},
    // A blue and a red thing of a photograph, 2.5 lens widths apart.
    {"two lenses' worth of colour far apart", {10, 30, 45, 30}, {122, 30, 45, 30}, 250, 250},
};

TEST(FalsePairs, PhotoLikePairsAreRefusedAndRealGlassesBesideThemFound) {
    for (const FalsePair& c : kFalsePairs) {
        {
            ScoreFrame frame;
            paint(frame.cyan, c.cyan, c.cyanScore);
            paint(frame.red, c.red, c.redScore);
            lens::GlassesTracker tracker;
            const lens::GlassesResult found = tracker.track(frame.scores());
            EXPECT_FALSE(found.cyanFound || found.redFound) << c.name << ", alone";
            dumpImageIfFailed(frame.both(), std::to_string(&c - kFalsePairs) + "alone");
        }
        ScoreFrame frame;
        paint(frame.cyan, c.cyan, c.cyanScore);
        paint(frame.red, c.red, c.redScore);
        paint(frame.cyan, kRealCyan, kRealScore);
        paint(frame.red, kRealRed, kRealScore);
        lens::GlassesTracker tracker;
        const lens::GlassesResult found = tracker.track(frame.scores());
        const bool onGlasses = found.cyanFound && found.redFound && fits(found.cyan, kRealCyan) &&
                               fits(found.red, kRealRed);
        EXPECT_TRUE(onGlasses) << c.name << ", beside real glasses: cyan " << found.cyan.cx << ","
                               << found.cyan.cy << " red " << found.red.cx << "," << found.red.cy;
        dumpImageIfFailed(frame.both(), std::to_string(&c - kFalsePairs) + "beside");
    }
}

}  // namespace
