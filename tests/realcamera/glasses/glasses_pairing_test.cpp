// The pair rules of the glasses tracker on hand-made score images: blobs of
// score drawn where lenses and distractors would be, searched as the tracker
// searches a frame.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <sstream>
#include <vector>

#include "realcamera/glasses/glasses_tracker.h"
#include "realcamera/glasses/lens_pairing.h"
#include "realcamera/integral/integral_rows.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/glasses_box.h"
#include "tests/support/artifacts.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kLensScore = 200;

// One frame's two score images and what the tracker reads of them.
struct ScoreFrame {
    cv::Mat cyan = cv::Mat(kHeight, kWidth, CV_8UC1, cv::Scalar(0));
    cv::Mat red = cv::Mat(kHeight, kWidth, CV_8UC1, cv::Scalar(0));
    cv::Mat cyanSums, redSums;

    lens::LensScores scores(bool plain = false) {
        lens::buildIntegral(cyan, cyanSums);
        lens::buildIntegral(red, redSums);
        lens::LensScores s;
        s.cyanScore = &cyan;
        s.redScore = &red;
        s.cyanSums = {cyanSums.ptr<int>(0), cyanSums.step1(), kWidth, kHeight};
        s.redSums = {redSums.ptr<int>(0), redSums.step1(), kWidth, kHeight};
        s.plain = plain;
        return s;
    }
};

void blob(cv::Mat& score, const cv::Rect& where, int value = kLensScore) {
    score(where).setTo(cv::Scalar(value));
}

bool onBlob(const lens::Square& found, const cv::Rect& blob) {
    const cv::Point centre(found.x + found.side / 2, found.y + found.side / 2);
    return blob.contains(centre) &&
           cv::Rect(found.x, found.y, found.side, found.side).contains((blob.tl() + blob.br()) / 2);
}

void dumpIfFailed(const ScoreFrame& frame) {
    cv::Mat both;
    cv::hconcat(frame.cyan, frame.red, both);
    dumpImageIfFailed(both);
}

TEST(GlassesPairing, ALargerRedBlobBelowASmallerTruePairLoses) {
    // A red top across the picture and a mug, both larger and as strong as
    // the lens, which the classic search takes for the red lens.
    for (const bool plain : {false, true}) {
        ScoreFrame frame;
        const cv::Rect cyan(100, 80, 34, 34), red(170, 82, 34, 34);
        blob(frame.cyan, cyan);
        blob(frame.red, red);
        blob(frame.red, cv::Rect(0, 170, kWidth, 70));
        blob(frame.red, cv::Rect(230, 120, 60, 45));
        lens::GlassesTracker tracker;
        const lens::GlassesResult found = tracker.track(frame.scores(plain));
        ASSERT_TRUE(found.cyanFound && found.redFound) << "plain " << plain;
        EXPECT_TRUE(onBlob(found.cyan, cyan));
        EXPECT_TRUE(onBlob(found.red, red))
            << found.red.x << "," << found.red.y << " side " << found.red.side;
        lens::Square classic;
        cv::Mat integral;
        ASSERT_TRUE(lens::findBestSquare(frame.red, 0, integral, classic));
        EXPECT_FALSE(onBlob(classic, red)) << "the scene must fool the classic search";
        dumpIfFailed(frame);
    }
}

TEST(GlassesPairing, PairsTheGeometryOfGlassesForbidsAreRejected) {
    struct Case {
        const char* name;
        cv::Rect cyan, red;
        bool allowed;
    };
    const Case cases[] = {
        {"a usual pair", {100, 80, 36, 36}, {170, 84, 36, 36}, true},
        {"swapped sides: red on the image's left", {170, 84, 36, 36}, {100, 80, 36, 36}, false},
        {"too far apart", {20, 80, 36, 36}, {200, 80, 36, 36}, false},
        {"too close: overlapping lenses", {100, 80, 36, 36}, {130, 80, 36, 36}, false},
        {"one lens twice the other", {100, 80, 30, 30}, {160, 70, 62, 62}, false},
        {"a turned head: sizes within the ratio", {100, 80, 44, 44}, {160, 86, 30, 30}, true},
        {"heights a lens side apart", {100, 60, 36, 36}, {170, 100, 36, 36}, false},
        {"a tilted head", {100, 80, 36, 36}, {170, 98, 36, 36}, true},
    };
    for (const Case& c : cases) {
        ScoreFrame frame;
        blob(frame.cyan, c.cyan);
        blob(frame.red, c.red);
        lens::GlassesTracker tracker;
        const lens::GlassesResult found = tracker.track(frame.scores());
        EXPECT_EQ(found.cyanFound && found.redFound, c.allowed) << c.name;
        if (c.allowed && found.cyanFound) {
            EXPECT_TRUE(onBlob(found.cyan, c.cyan)) << c.name;
            EXPECT_TRUE(onBlob(found.red, c.red)) << c.name;
        }
        EXPECT_EQ(
            lens::pairAllowed({c.cyan.x, c.cyan.y, c.cyan.width}, {c.red.x, c.red.y, c.red.width}),
            c.allowed)
            << c.name;
    }
}

TEST(GlassesPairing, ContinuityWinsBetweenTwoEqualPairs) {
    // Two identical pairs; the tracker first sees only the right one, then
    // both: it stays on the pair it holds, whichever comes first in scan order.
    for (const bool rightHeld : {true, false}) {
        const cv::Rect leftCyan(20, 60, 34, 34), leftRed(80, 60, 34, 34);
        const cv::Rect rightCyan(180, 140, 34, 34), rightRed(240, 140, 34, 34);
        const cv::Rect heldCyan = rightHeld ? rightCyan : leftCyan;
        const cv::Rect heldRed = rightHeld ? rightRed : leftRed;
        lens::GlassesTracker tracker;
        ScoreFrame first;
        blob(first.cyan, heldCyan);
        blob(first.red, heldRed);
        ASSERT_TRUE(tracker.track(first.scores()).redFound);

        ScoreFrame both;
        for (const cv::Rect& r : {leftCyan, rightCyan}) blob(both.cyan, r);
        for (const cv::Rect& r : {leftRed, rightRed}) blob(both.red, r);
        // Past the window searches too: the whole-frame search keeps it as well.
        for (int poll = 0; poll < lens::kFullSearchEvery + 1; ++poll) {
            const lens::GlassesResult found = tracker.track(both.scores());
            ASSERT_TRUE(found.cyanFound && found.redFound) << poll;
            EXPECT_TRUE(onBlob(found.cyan, heldCyan)) << "poll " << poll;
            EXPECT_TRUE(onBlob(found.red, heldRed)) << "poll " << poll;
        }
        // Without a held pair the first in scan order is taken.
        lens::GlassesTracker fresh;
        const lens::GlassesResult found = fresh.track(both.scores());
        EXPECT_TRUE(onBlob(found.cyan, leftCyan));
    }
}

TEST(GlassesPairing, ALoneLensIsTrackedWhereThePairWasAndNowhereElse) {
    lens::GlassesTracker tracker;
    ScoreFrame pair;
    const cv::Rect cyan(100, 80, 36, 36), red(170, 80, 36, 36);
    blob(pair.cyan, cyan);
    blob(pair.red, red);
    ASSERT_TRUE(tracker.track(pair.scores()).cyanFound);

    // The cyan lens covered, the red one moved a little.
    ScoreFrame lone;
    const cv::Rect moved = red + cv::Point(8, 4);
    blob(lone.red, moved);
    lens::GlassesResult found = tracker.track(lone.scores());
    EXPECT_FALSE(found.cyanFound);
    ASSERT_TRUE(found.redFound);
    EXPECT_TRUE(onBlob(found.red, moved));

    // A red blob far from where the pair was is no lens.
    ScoreFrame far;
    blob(far.red, cv::Rect(20, 170, 40, 40));
    found = tracker.track(far.scores());
    EXPECT_FALSE(found.cyanFound || found.redFound);
}

// Through RealCamera: no pair leaves both lens boxes as they were, and the
// glasses box is recomputed from them as the classic tracker does.
TEST(GlassesPairing, NoPairKeepsTheLensBoxes) {
    std::ostringstream quiet;
    RealCamera camera;
    camera.m_out = camera.m_err = &quiet;
    camera.setTracker(TrackerKind::Glasses);
    cv::Mat frame(kHeight, kWidth, CV_8UC3, cv::Scalar(128, 128, 128));
    // Red left of cyan: a pair no glasses make.
    cv::rectangle(frame, cv::Rect(60, 80, 36, 36), cv::Scalar(0, 0, 255), cv::FILLED);
    cv::rectangle(frame, cv::Rect(140, 80, 36, 36), cv::Scalar(255, 255, 0), cv::FILLED);
    ASSERT_TRUE(camera.processFrame(frame));
    float b[12] = {9, 9, 9, 9, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
    EXPECT_FALSE(camera.m_cyanFound || camera.m_redFound);
    EXPECT_EQ((TrackBox{b[4], b[5], b[6], b[7]}), (TrackBox{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ((TrackBox{b[8], b[9], b[10], b[11]}), (TrackBox{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ((TrackBox{b[0], b[1], b[2], b[3]}),
              lens::glassesBox({0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}));
    // The classic tracker on the same frame finds both squares.
    camera.setTracker(TrackerKind::Classic);
    camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
    EXPECT_TRUE(camera.m_cyanFound && camera.m_redFound);
}

}  // namespace
