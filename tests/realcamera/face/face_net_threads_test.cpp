// The networks run on at most two threads: after loading the tracker and
// running both models, the process has no more threads than that (the
// calling one and one worker). Its own program, so that no earlier OpenCV
// call has started a pool of every core first.
#include <gtest/gtest.h>

#include <filesystem>

#include "realcamera/face/face_net.h"
#include "realcamera/face/face_tracker.h"
#include "tests/realcamera/face/face_models.h"

namespace {

int threadsOfThisProcess() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

TEST(FaceNetThreads, BothModelsRunOnTwoThreadsAtMost) {
    FACE_MODELS_OR_SKIP(models);
    ASSERT_EQ(threadsOfThisProcess(), 1) << "a thread was running before the test";
    // OpenCV's default on a machine of eight cores: the load must bring it down.
    cv::setNumThreads(8);
    std::string error;
    auto tracker = face::FaceTracker::load(models, error);
    ASSERT_TRUE(tracker) << error;
    // A plain frame: the search finds nothing; then a follow around made-up
    // eyes runs the 128 model too.
    const cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(80, 120, 160));
    face::FaceDetection eyes;
    eyes.points[face::kRightEye] = {300, 200};
    eyes.points[face::kLeftEye] = {350, 200};
    for (int i = 0; i < 5; ++i) {
        tracker->searchFrame(frame);
        tracker->followFace(frame, eyes);
    }
    EXPECT_EQ(cv::getNumThreads(), face::kNetThreads);
    EXPECT_LE(threadsOfThisProcess(), face::kNetThreads);
}

}  // namespace
