// RealCamera with the glasses tracker: the boxes it writes (the fitted lens
// rectangles in image fractions, or nothing new when no pair is found) and
// the held pair forgotten wherever it would no longer mean anything.
#include <gtest/gtest.h>

#include <memory>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "realcamera/real_camera.h"
#include "realcamera/search/glasses_box.h"
#include "tests/support/artifacts.h"
#include "tests/support/scripted_source.h"

namespace {

const cv::Scalar kCyan(255, 255, 0), kRed(0, 0, 255);  // BGR

struct Camera {
    std::ostringstream quiet;
    RealCamera camera;
    float b[12] = {9, 9, 9, 9, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    Camera() {
        camera.m_out = camera.m_err = &quiet;
        camera.setTracker(TrackerKind::Glasses);
    }
    void track(const cv::Mat& frame) {
        ASSERT_TRUE(camera.processFrame(frame));
        camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
                            b[11]);
    }
};

cv::Mat glassesFrame(cv::Size size, const cv::Rect& cyan, const cv::Rect& red) {
    cv::Mat frame(size, CV_8UC3, cv::Scalar(128, 128, 128));
    cv::rectangle(frame, cyan, kCyan, cv::FILLED);
    cv::rectangle(frame, red, kRed, cv::FILLED);
    return frame;
}

TEST(RealCameraGlasses, TheLensBoxesAreTheFittedRectanglesInImageFractions) {
    for (const cv::Size size : {cv::Size(320, 240), cv::Size(640, 480)}) {
        Camera c;
        const cv::Rect cyan(101, 90, 21, 14), red(131, 91, 21, 14);
        c.track(glassesFrame(size, cyan, red));
        ASSERT_TRUE(c.camera.m_cyanFound && c.camera.m_redFound);
        const double w = size.width, h = size.height;
        for (const auto& [painted, box] : {std::pair{cyan, c.b + 4}, std::pair{red, c.b + 8}}) {
            EXPECT_NEAR(box[0], painted.x / w, 0.5 / w);
            EXPECT_NEAR(box[1], painted.y / h, 0.5 / h);
            EXPECT_NEAR(box[2], painted.width / w, 1.0 / w);   // its own width
            EXPECT_NEAR(box[3], painted.height / h, 1.0 / h);  // and height
        }
        EXPECT_EQ(
            (TrackBox{c.b[0], c.b[1], c.b[2], c.b[3]}),
            lens::glassesBox({c.b[4], c.b[5], c.b[6], c.b[7]}, {c.b[8], c.b[9], c.b[10], c.b[11]}));
    }
}

// No pair leaves both lens boxes as they were, and the glasses box is
// recomputed from them as the classic tracker does.
TEST(RealCameraGlasses, NoPairKeepsTheLensBoxes) {
    Camera c;
    // Red left of cyan: a pair no glasses make.
    const cv::Mat frame =
        glassesFrame({320, 240}, cv::Rect(140, 80, 21, 14), cv::Rect(110, 80, 21, 14));
    c.track(frame);
    EXPECT_FALSE(c.camera.m_cyanFound || c.camera.m_redFound);
    EXPECT_EQ((TrackBox{c.b[4], c.b[5], c.b[6], c.b[7]}), (TrackBox{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ((TrackBox{c.b[8], c.b[9], c.b[10], c.b[11]}), (TrackBox{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ((TrackBox{c.b[0], c.b[1], c.b[2], c.b[3]}),
              lens::glassesBox({0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}));
}

TEST(RealCameraGlasses, TheHeldPairIsForgottenOnANewSourceSizeOrTracker) {
    const cv::Mat frame =
        glassesFrame({320, 240}, cv::Rect(101, 90, 21, 14), cv::Rect(131, 91, 21, 14));
    enum Change { NewSource, NoSource, NewSize, OtherTracker };
    for (const Change change : {NewSource, NoSource, NewSize, OtherTracker}) {
        Camera c;
        c.track(frame);
        ASSERT_TRUE(c.camera.m_glassesTracker.held().has_value());
        switch (change) {
            case NewSource:
                c.camera.setCapture(
                    std::make_unique<ScriptedSource>(std::make_shared<SourceScript>()));
                break;
            case NoSource:
                c.camera.setCapture(nullptr);
                break;
            case NewSize:
                ASSERT_TRUE(c.camera.processFrame(cv::Mat(480, 640, CV_8UC3, cv::Scalar::all(90))));
                break;
            case OtherTracker:
                c.camera.setTracker(TrackerKind::Classic);
                c.camera.setTracker(TrackerKind::Glasses);
                break;
        }
        EXPECT_FALSE(c.camera.m_glassesTracker.held().has_value()) << "change " << change;
    }
    // A frame of the same size keeps it.
    Camera c;
    c.track(frame);
    ASSERT_TRUE(c.camera.processFrame(frame));
    EXPECT_TRUE(c.camera.m_glassesTracker.held().has_value());
}

}  // namespace
