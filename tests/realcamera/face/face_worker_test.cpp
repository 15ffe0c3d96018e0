// The face tracker's worker: the clock its schedule runs on, a replay's
// frame waited for and a live one never, and the real networks finding a
// real face on the worker's thread, whose pose then leans as its hand-measured
// eyes do (skipped, as Skipped, without the model files or the photographs).
#include "realcamera/face/face_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "pose/face_pose.h"
#include "realcamera/face/face_model_files.h"
#include "realcamera/face/face_tracker.h"
#include "tests/realcamera/capture/fake_camera.h"
#include "tools/scenes/face_scenes.h"

namespace {

using namespace std::chrono_literals;

const CaptureClock::time_point kT0 = CaptureClock::time_point{} + std::chrono::hours(2);

FrameStamp stampOf(int sequence, bool readOnTake) {
    return {kT0 + std::chrono::milliseconds(10 * sequence), static_cast<std::uint64_t>(sequence),
            readOnTake};
}

TEST(FaceWorker, AReplayCountsItsFramesAtThirtyASecondALiveCameraAtArrival) {
    // Frame 30 of a replay is one second in, whenever it was read.
    EXPECT_NEAR(face::scheduleMillis({kT0 + 5h, 30, true}), 1000.0, 1e-9);
    EXPECT_NEAR(face::scheduleMillis({kT0, 1, true}), 100.0 / 3.0, 1e-9);
    const double live = face::scheduleMillis({kT0 + 1500ms, 45, false});
    EXPECT_NEAR(live - face::scheduleMillis({kT0, 1, false}), 1500.0, 1e-6);
}

// A computation slow enough that a take which did not wait would find
// nothing: the frame's number, from its pixels, as the face's score.
face::FaceWorker::Infer slowNumbering() {
    return [](const cv::Mat& frame, const FrameStamp&) {
        std::this_thread::sleep_for(20ms);
        face::FaceFound found;
        found.face = face::FaceDetection{};
        found.face->score = static_cast<float>(frameNumber(frame));
        found.frame = frame.size();
        return found;
    };
}

TEST(FaceWorker, AReplaysFrameIsWaitedForAndGivesItsOwnFace) {
    face::FaceWorker worker(slowNumbering());
    face::StampedFace taken;
    for (int k = 1; k <= 5; ++k) {
        worker.submit(numberedFrame(k), stampOf(k, true));
        ASSERT_TRUE(worker.takeNewer(taken)) << "frame " << k << " was not waited for";
        EXPECT_EQ(taken.frame.sequence, static_cast<std::uint64_t>(k));
        ASSERT_TRUE(taken.result.face.has_value());
        EXPECT_EQ(taken.result.face->score, static_cast<float>(k));
        EXPECT_FALSE(worker.takeNewer(taken)) << "the face is taken once";
    }
}

TEST(FaceWorker, ALiveFrameIsNeverWaitedFor) {
    std::mutex mutex;
    std::condition_variable changed;
    bool begun = false, released = false;
    face::FaceWorker worker([&](const cv::Mat& frame, const FrameStamp&) {
        std::unique_lock<std::mutex> lock(mutex);
        begun = true;
        changed.notify_all();
        changed.wait_for(lock, FakeCamera::kGuard, [&] { return released; });
        return face::FaceFound{std::nullopt, frame.size()};
    });
    worker.submit(numberedFrame(1), stampOf(1, false));
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, FakeCamera::kGuard, [&] { return begun; }));
    }
    face::StampedFace taken;
    EXPECT_FALSE(worker.takeNewer(taken)) << "returned while the inference is held";
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_FALSE(released);
        released = true;
        changed.notify_all();
    }
    // Once it is done, the next drawn frame takes it.
    const auto guard = CaptureClock::now() + FakeCamera::kGuard;
    while (!worker.takeNewer(taken) && CaptureClock::now() < guard) std::this_thread::yield();
    EXPECT_EQ(taken.frame.sequence, 1u);
    EXPECT_EQ(taken.result.frame, cv::Size(8, 6));
}

TEST(FaceWorker, TheRealNetworksFindARealFaceOnTheWorker) {
    const face::ModelLookup models = face::faceModelDirectory(face::currentExecutablePath());
    if (!models.problem.empty()) GTEST_SKIP() << models.problem;
    const scenes::faces::FacePhoto& truth = scenes::faces::facePhotos().front();
    const cv::Mat photo = scenes::faces::loadFacePhoto(truth);
    if (photo.empty()) GTEST_SKIP() << "no photograph at " << truth.path;
    std::string error;
    std::unique_ptr<face::FaceTracker> tracker = face::FaceTracker::load(models.directory, error);
    ASSERT_TRUE(tracker) << error;
    const cv::Mat room(480, 640, CV_8UC3, cv::Scalar(90, 110, 120));
    const scenes::faces::FaceFrame frame = scenes::faces::placeFace(
        photo, truth, room, {70.0, 5.0, {300, 220}}, scenes::faces::Glasses::None);

    face::FaceWorker worker(std::move(tracker));
    face::StampedFace taken;
    worker.submit(frame.image, stampOf(1, true));
    ASSERT_TRUE(worker.takeNewer(taken));
    ASSERT_TRUE(taken.result.face.has_value()) << "no face on the photograph";
    EXPECT_EQ(taken.result.frame, frame.image.size());
    cv::Point2f a = taken.result.face->points[face::kRightEye];
    cv::Point2f b = taken.result.face->points[face::kLeftEye];
    const scenes::faces::EyeErrors errors = scenes::faces::eyeErrors(a, b, frame);
    // Within a fifth of the eye distance of the eyes measured by hand.
    EXPECT_TRUE(errors.bothWithin(0.2)) << errors.onLeft << " " << errors.onRight;
    WebcamModel webcam;
    webcam.screenHeightMm = 300.0f;
    const std::optional<FacePose> pose =
        facePoseOf(webcam, frame.image.size(), taken.result.face->points);
    ASSERT_TRUE(pose.has_value());
    // The photograph faces the camera; its eye line, as placed, leans the
    // picture's right eye down: the person's right eye higher, a positive roll.
    const double eyeLineDeg =
        std::atan2(frame.eyeOnRight.y - frame.eyeOnLeft.y, frame.eyeOnRight.x - frame.eyeOnLeft.x) *
        180.0 / CV_PI;
    EXPECT_NEAR(pose->rollDeg, eyeLineDeg, 3.0);
    EXPECT_LT(std::abs(pose->yawDeg), 15.0);
    EXPECT_LT(std::abs(pose->pitchDeg), 15.0);
    // 63 mm eyes seen this many pixels apart by a 60 degree webcam.
    const double focalPx = 320.0 / std::tan(30.0 * CV_PI / 180.0);
    EXPECT_NEAR(pose->centre.z, 63.0 * focalPx / frame.eyeDistancePx(), 0.2 * pose->centre.z);
}

}  // namespace
