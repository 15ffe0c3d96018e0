// The pair rules and the continuity of the glasses tracker on hand-made
// score images: lenses of every size painted where glasses would put them,
// and the pairs glasses cannot make.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "realcamera/glasses/glasses_tracker.h"
#include "realcamera/glasses/lens_pairing.h"
#include "tests/support/artifacts.h"
#include "tests/support/score_frame.h"

namespace {

// A lens w pixels wide is w / 1.5 high, as the cards' 45 x 30 mm lenses.
cv::Size lensOf(int width) { return {width, static_cast<int>(std::lround(width / 1.5))}; }

TEST(GlassesPairing, PairCasesAcrossLensSizes) {
    struct Case {
        const char* name;
        double gap;        // centre to centre, in lens widths (negative: red on the left)
        double rise;       // red centre above cyan's, in lens heights
        double redWidth;   // red lens width over cyan's
        double redHeight;  // red lens height over cyan's
        bool allowed;
    };
    const Case cases[] = {
        {"glasses facing the camera", 1.4, 0.0, 1.0, 1.0, true},
        {"a head tilted by 15 degrees", 1.4, 0.55, 1.0, 1.0, true},
        {"a turned head: one lens narrower", 1.25, 0.0, 0.7, 1.0, true},
        {"a wide bridge", 2.2, 0.0, 1.0, 1.0, true},
        {"too close: the lenses overlap", 0.8, 0.0, 1.0, 1.0, false},
        {"too far: three lens widths", 3.0, 0.0, 1.0, 1.0, false},
        {"heights a lens height apart", 1.4, 1.0, 1.0, 1.0, false},
        {"one lens twice the other", 1.6, 0.0, 2.0, 2.0, false},
        {"red on the image's left", -1.4, 0.0, 1.0, 1.0, false},
    };
    for (const int width : {12, 20, 30, 45}) {
        for (const Case& c : cases) {
            const cv::Size cyanSize = lensOf(width);
            const cv::Size redSize(static_cast<int>(std::lround(cyanSize.width * c.redWidth)),
                                   static_cast<int>(std::lround(cyanSize.height * c.redHeight)));
            const cv::Point2d cyanCentre(c.gap > 0 ? 70.0 : 230.0, 110.0);
            const cv::Point2d redCentre(cyanCentre.x + c.gap * width,
                                        cyanCentre.y - c.rise * cyanSize.height);
            auto around = [](cv::Point2d centre, cv::Size size) {
                return cv::Rect(static_cast<int>(std::lround(centre.x - size.width / 2.0)),
                                static_cast<int>(std::lround(centre.y - size.height / 2.0)),
                                size.width, size.height);
            };
            const cv::Rect cyan = around(cyanCentre, cyanSize), red = around(redCentre, redSize);
            const std::string name = std::string(c.name) + ", " + std::to_string(width) + " px";

            ScoreFrame frame;
            paint(frame.cyan, cyan);
            paint(frame.red, red);
            lens::GlassesTracker tracker;
            const lens::GlassesResult found = tracker.track(frame.scores());
            EXPECT_EQ(found.cyanFound && found.redFound, c.allowed) << name;
            if (c.allowed && found.cyanFound && found.redFound) {
                EXPECT_TRUE(fits(found.cyan, cyan)) << name;
                EXPECT_TRUE(fits(found.red, red)) << name;
            }
            // The rule itself on the painted boxes.
            auto box = [](const cv::Rect& r) {
                return lens::LensBox{r.x + r.width / 2.0, r.y + r.height / 2.0,
                                     static_cast<double>(r.width), static_cast<double>(r.height)};
            };
            EXPECT_EQ(lens::pairAllowed(box(cyan), box(red)), c.allowed) << name;
            dumpImageIfFailed(frame.both(), std::to_string(width));
        }
    }
}

TEST(GlassesPairing, ALargerRedBlobBelowASmallerTruePairLoses) {
    // A red top across the picture and a mug, larger and as strong as the lens.
    for (const bool plain : {false, true}) {
        ScoreFrame frame;
        const cv::Rect cyan(100, 80, 21, 14), red(130, 82, 21, 14);
        paint(frame.cyan, cyan);
        paint(frame.red, red);
        paint(frame.red, cv::Rect(0, 170, 320, 70));
        paint(frame.red, cv::Rect(230, 100, 40, 45));
        lens::GlassesTracker tracker;
        const lens::GlassesResult found = tracker.track(frame.scores(plain));
        ASSERT_TRUE(found.cyanFound && found.redFound) << "plain " << plain;
        EXPECT_TRUE(fits(found.cyan, cyan));
        EXPECT_TRUE(fits(found.red, red)) << found.red.cx << "," << found.red.cy;
        dumpImageIfFailed(frame.both());
    }
}

// Glasses 20 px lenses with their left edge at x, top at y.
struct Glasses {
    cv::Rect cyan, red;
    Glasses(int x, int y, int width = 20)
        : cyan(x, y, width, lensOf(width).height),
          red(x + width * 7 / 5, y, width, lensOf(width).height) {}
    void paintOn(ScoreFrame& frame, int value = 209) const {
        paint(frame.cyan, cyan, value);
        paint(frame.red, red, value);
    }
    bool found(const lens::GlassesResult& result) const {
        return result.cyanFound && result.redFound && fits(result.cyan, cyan) &&
               fits(result.red, red);
    }
};

lens::GlassesTracker holding(const Glasses& glasses, int value = 209) {
    lens::GlassesTracker tracker;
    ScoreFrame first;
    glasses.paintOn(first, value);
    EXPECT_TRUE(glasses.found(tracker.track(first.scores())));
    return tracker;
}

TEST(GlassesContinuity, TheNearerOfTwoQualifyingPairsWins) {
    // Held at the left; then that pair moved a little and an equal pair
    // within reach: the nearer continues, whichever comes first.
    for (const bool nearFirst : {true, false}) {
        // Both within reach of the held pair (half the frame width).
        const Glasses held(nearFirst ? 60 : 150, nearFirst ? 60 : 110);
        const Glasses moved(held.cyan.x + 6, held.cyan.y + 4);
        const Glasses other(nearFirst ? 150 : 60, nearFirst ? 110 : 60);
        lens::GlassesTracker tracker = holding(held);
        ScoreFrame both;
        moved.paintOn(both);
        other.paintOn(both);
        for (int poll = 0; poll < 12; ++poll) {
            EXPECT_TRUE(moved.found(tracker.track(both.scores()))) << "poll " << poll;
        }
        dumpImageIfFailed(both.both());
    }
}

TEST(GlassesContinuity, ANearerPairLessLensLikeThanTheBestLoses) {
    const Glasses held(60, 60), elsewhere(150, 110);  // within reach of each other
    // Where the glasses were: a pair as dense as 0.6 of the lenses, and one
    // as dense but only every other column scoring (no lens is striped).
    for (const bool striped : {false, true}) {
        lens::GlassesTracker tracker = holding(held);
        ScoreFrame frame;
        held.paintOn(frame, striped ? 209 : 125);
        if (striped) {
            for (int x = 0; x < 320; x += 2) {
                frame.cyan.col(x).setTo(0);
                frame.red.col(x).setTo(0);
            }
        }
        elsewhere.paintOn(frame);
        EXPECT_TRUE(elsewhere.found(tracker.track(frame.scores()))) << "striped " << striped;
        dumpImageIfFailed(frame.both());
    }
}

TEST(GlassesContinuity, SpeckleWhereThePairWasDoesNotHoldTheTracker) {
    // Sensor noise where the pair was, the lenses now outside the area
    // the pair held.
    const Glasses held(40, 60), now(150, 120);
    lens::GlassesTracker tracker = holding(held);
    ScoreFrame frame;
    std::mt19937 rng(22u);
    const cv::Rect where(20, 40, 90, 50);
    for (cv::Mat* score : {&frame.cyan, &frame.red}) {
        for (int y = where.y; y < where.br().y; ++y) {
            for (int x = where.x; x < where.br().x; ++x) {
                if (rng() % 4 == 0) score->at<uchar>(y, x) = static_cast<uchar>(rng() % 256);
            }
        }
    }
    now.paintOn(frame);
    EXPECT_TRUE(now.found(tracker.track(frame.scores())));
    dumpImageIfFailed(frame.both());
}

TEST(GlassesContinuity, GlassesThatReappearFarAwayAreFoundAgain) {
    // More than half the frame away from the held pair.
    const Glasses held(10, 30), far(220, 190);
    ASSERT_GT(std::hypot(far.cyan.x - held.cyan.x, far.cyan.y - held.cyan.y), 160.0);
    lens::GlassesTracker tracker = holding(held);
    ScoreFrame empty;
    tracker.track(empty.scores());
    ScoreFrame frame;
    far.paintOn(frame);
    EXPECT_TRUE(far.found(tracker.track(frame.scores())));
}

TEST(GlassesContinuity, APairHeldOnADistractorGivesWayToTheGlasses) {
    // A weak pair-shaped distractor (a poster's pattern) is all there is at
    // first; then the glasses come into view beside it.
    const Glasses distractor(30, 40), glasses(200, 150);
    lens::GlassesTracker tracker = holding(distractor, 120);
    ScoreFrame frame;
    distractor.paintOn(frame, 120);
    glasses.paintOn(frame);
    EXPECT_TRUE(glasses.found(tracker.track(frame.scores())));
}

TEST(GlassesContinuity, ALoneLensIsTrackedWhereThePairWasAndNowhereElse) {
    const Glasses held(100, 80);
    lens::GlassesTracker tracker = holding(held);
    // The cyan lens covered, the red one moved a little.
    ScoreFrame lone;
    const cv::Rect moved = held.red + cv::Point(5, 3);
    paint(lone.red, moved);
    lens::GlassesResult found = tracker.track(lone.scores());
    EXPECT_FALSE(found.cyanFound);
    ASSERT_TRUE(found.redFound);
    EXPECT_TRUE(fits(found.red, moved));
    // A red lens-sized blob far from where the pair was is no lens.
    ScoreFrame far;
    paint(far.red, cv::Rect(20, 170, 20, 13));
    found = tracker.track(far.scores());
    EXPECT_FALSE(found.cyanFound || found.redFound);
}

TEST(GlassesContinuity, ALoneLensIsFollowedOnlyAtASizeTheHeldLensCouldHave) {
    // The held red lens is 20 px wide; alone, a lens at its place is followed
    // up to 1.6 times wider or narrower than that, and no further.
    struct Case {
        int width;
        bool followed;
    };
    for (const Case c : {Case{20, true}, Case{30, true}, Case{14, true}, Case{34, false},
                         Case{12, false}, Case{44, false}}) {
        const Glasses held(100, 80);
        lens::GlassesTracker tracker = holding(held);
        const cv::Size size = lensOf(c.width);
        const cv::Point centre(held.red.x + held.red.width / 2, held.red.y + held.red.height / 2);
        const cv::Rect lone(centre.x - size.width / 2, centre.y - size.height / 2, size.width,
                            size.height);
        ScoreFrame frame;
        paint(frame.red, lone);
        const lens::GlassesResult found = tracker.track(frame.scores());
        EXPECT_FALSE(found.cyanFound) << c.width;
        EXPECT_EQ(found.redFound, c.followed) << c.width << " px";
        if (c.followed && found.redFound) {
            EXPECT_TRUE(fits(found.red, lone)) << c.width;
        }
        dumpImageIfFailed(frame.both(), std::to_string(c.width));
    }
}

}  // namespace
