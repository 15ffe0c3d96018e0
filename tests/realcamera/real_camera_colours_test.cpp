// The tracker with learned lens colours on painted glasses: learning at once
// needs a pair in view, the glasses tracker's score images are the learned
// ones while the classic tracker keeps the fixed ones, forgetting gives the
// fixed bytes back, and continuous learning finds a lens that a strong warm
// cast took out of the fixed gate, without inventing a pair where there is none.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>

#include "realcamera/colours/lens_colour.h"
#include "realcamera/pass/score/lens_score.h"
#include "realcamera/real_camera.h"
#include "tests/support/artifacts.h"

namespace {

const cv::Scalar kPlainCyan(215, 200, 40);
const cv::Scalar kPlainRed(40, 35, 205);
const cv::Scalar kWarmCyan(107, 200, 40);  // blue x 0.5: hue 72, below the fixed window
const cv::Scalar kWarmRed(20, 35, 205);
const cv::Scalar kSkin(120, 160, 205);
const cv::Rect kCyanLens(110, 90, 40, 34);
const cv::Rect kRedLens(178, 92, 40, 34);

// A grey room, a face, and glasses with the given lenses (none when lenses is false).
cv::Mat room(cv::Scalar cyan, cv::Scalar red, bool lenses = true) {
    cv::Mat bgr(240, 320, CV_8UC3, cv::Scalar(130, 140, 150));
    cv::ellipse(bgr, cv::Point(164, 120), cv::Size(85, 105), 0, 0, 360, kSkin, cv::FILLED);
    if (!lenses) return bgr;
    for (const cv::Rect& lens : {kCyanLens, kRedLens}) {
        cv::rectangle(bgr, cv::Rect(lens.x - 4, lens.y - 4, lens.width + 8, lens.height + 8),
                      cv::Scalar(30, 30, 30), cv::FILLED);
    }
    cv::rectangle(bgr, kCyanLens, cyan, cv::FILLED);
    cv::rectangle(bgr, kRedLens, red, cv::FILLED);
    return bgr;
}

cv::Mat toHls(const cv::Mat& bgr) {
    cv::Mat hls;
    cv::cvtColor(bgr, hls, cv::COLOR_BGR2HLS);
    return hls;
}

bool sameBytes(const cv::Mat* a, const cv::Mat& b) {
    return a && a->size() == b.size() && cv::norm(*a, b, cv::NORM_INF) == 0;
}

// Whether a found box's centre lies in the painted lens.
bool onLens(const float* box, const cv::Rect& lens) {
    return lens.contains(cv::Point(static_cast<int>((box[0] + box[2] / 2) * 320),
                                   static_cast<int>((box[1] + box[3] / 2) * 240)));
}

class TrackerColours : public testing::Test {
  protected:
    TrackerColours() {
        camera.m_out = &out;
        camera.m_err = &out;
        camera.setTracker(TrackerKind::Glasses);
    }
    // One poll of a frame; true when both lenses were found on the painted ones.
    bool poll(const cv::Mat& frame) {
        camera.processFrame(frame);
        camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
                            b[11]);
        return camera.m_cyanFound && camera.m_redFound && onLens(b + 4, kCyanLens) &&
               onLens(b + 8, kRedLens);
    }
    void expectFixedScores(const cv::Mat& frame) {
        cv::Mat cyan(frame.size(), CV_8UC1), red(frame.size(), CV_8UC1);
        lens::scoreLensesReference(toHls(frame), cyan, red);
        EXPECT_TRUE(sameBytes(camera.image(1), cyan));
        EXPECT_TRUE(sameBytes(camera.image(2), red));
    }
    RealCamera camera;
    std::ostringstream out;
    float b[12] = {};
};

TEST_F(TrackerColours, LearningAtOnceNeedsAPairInView) {
    EXPECT_EQ(camera.learnColoursNow(), "Lens colours not learned: no pair in view");
    EXPECT_FALSE(poll(room(kPlainCyan, kPlainRed, false)));
    EXPECT_EQ(camera.learnColoursNow(), "Lens colours not learned: no pair in view");
    EXPECT_FALSE(camera.m_colours.any());
}

TEST_F(TrackerColours, TheGlassesTrackerScoresWithWhatItLearned) {
    const cv::Mat frame = room(kPlainCyan, kPlainRed);
    ASSERT_TRUE(poll(frame));
    const std::string line = camera.learnColoursNow();
    EXPECT_EQ(line.rfind("Lens colours learned: cyan hue ", 0), 0u) << line;
    ASSERT_TRUE(camera.m_colours.cyan && camera.m_colours.red) << line;
    EXPECT_TRUE(poll(frame));
    // The views show the learned scores: the lens pixel as the learned rule
    // scores it, and not the fixed gates' image.
    const cv::Mat hls = toHls(frame);
    const cv::Vec3b lensPixel = hls.at<cv::Vec3b>(kCyanLens.y + 5, kCyanLens.x + 5);
    EXPECT_EQ(camera.image(1)->at<uchar>(kCyanLens.y + 5, kCyanLens.x + 5),
              colours::learnedScore(lensPixel[0], lensPixel[1], lensPixel[2],
                                    *camera.m_colours.cyan, colours::Lens::Cyan));
    cv::Mat fixedCyan(frame.size(), CV_8UC1), fixedRed(frame.size(), CV_8UC1);
    lens::scoreLensesReference(hls, fixedCyan, fixedRed);
    EXPECT_FALSE(sameBytes(camera.image(1), fixedCyan));
    dumpImageIfFailed(*camera.image(1), "cyan");
}

TEST_F(TrackerColours, TheClassicTrackerKeepsTheFixedScores) {
    const cv::Mat frame = room(kPlainCyan, kPlainRed);
    ASSERT_TRUE(poll(frame));
    camera.learnColoursNow();
    ASSERT_TRUE(camera.m_colours.any());
    camera.setTracker(TrackerKind::Classic);
    poll(frame);
    expectFixedScores(frame);
}

TEST_F(TrackerColours, ForgettingGivesTheFixedScoresBack) {
    const cv::Mat frame = room(kPlainCyan, kPlainRed);
    ASSERT_TRUE(poll(frame));
    camera.learnColoursNow();
    ASSERT_TRUE(camera.m_colours.any());
    EXPECT_EQ(camera.forgetColours(), "Lens colours forgotten: back to the fixed gates");
    EXPECT_TRUE(poll(frame));
    expectFixedScores(frame);
    // Forgetting pauses continuous learning as well: still the fixed bytes.
    camera.m_learnColours = true;
    for (int i = 0; i < 8; ++i) poll(frame);
    EXPECT_FALSE(camera.m_colours.any());
    expectFixedScores(frame);
}

TEST_F(TrackerColours, ContinuousLearningFindsTheWarmCastCyanLens) {
    const cv::Mat frame = room(kWarmCyan, kWarmRed);
    // Off: the fixed gate cannot see the cyan lens at all.
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(poll(frame));
    EXPECT_FALSE(camera.m_cyanFound);
    camera.m_learnColours = true;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(poll(frame)) << i;
        EXPECT_FALSE(camera.m_colours.any()) << "learned before the pair was confident " << i;
    }
    EXPECT_TRUE(poll(frame));  // the fifth poll of the same pair learns
    ASSERT_TRUE(camera.m_colours.cyan && camera.m_colours.red);
    EXPECT_EQ(out.str().rfind("Lens colours learned: cyan hue ", 0), 0u) << out.str();
    const std::string said = out.str();
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(poll(frame)) << i;
    EXPECT_EQ(out.str(), said);  // said once, not at every relearning
    const cv::Vec3b warm = toHls(frame).at<cv::Vec3b>(kCyanLens.y + 5, kCyanLens.x + 5);
    EXPECT_LT(warm[0], 75);
    EXPECT_GT(camera.image(1)->at<uchar>(kCyanLens.y + 5, kCyanLens.x + 5), 100);
}

TEST_F(TrackerColours, NoPairAppearsWhereThereAreNoLenses) {
    camera.m_learnColours = true;
    for (const cv::Scalar& cast :
         {cv::Scalar(1, 1, 1), cv::Scalar(0.5, 1, 1), cv::Scalar(1.3, 1, 0.8)}) {
        cv::Mat frame = room(kPlainCyan, kPlainRed, false);
        cv::multiply(frame, cast, frame);
        for (int i = 0; i < 10; ++i) poll(frame);
        EXPECT_FALSE(camera.m_cyanFound || camera.m_redFound) << cast;
        EXPECT_FALSE(camera.m_colours.any()) << cast;
    }
}

}  // namespace
