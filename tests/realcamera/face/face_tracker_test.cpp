// The face tracker on real faces: photographs placed in webcam frames with
// their eyes measured by hand, with and without painted glasses, at two
// frame sizes; following a moving face in its crop, searching again when it
// leaves; rooms of skin-coloured shapes with no face; and the search rate
// by the frame times given. Skips only without the model files.
#include "realcamera/face/face_tracker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <string>

#include "realcamera/face/face_model_files.h"
#include "tests/realcamera/face/face_models.h"
#include "tools/scenes/face_scenes.h"

namespace {

namespace faces = scenes::faces;

constexpr double kFrameMs = 1000.0 / 30.0;
constexpr double kQuarter = 0.25;  // of the eye distance: both eyes that close count

std::unique_ptr<face::FaceTracker> loadTracker(const std::string& models) {
    std::string error;
    auto tracker = face::FaceTracker::load(models, error);
    EXPECT_TRUE(tracker) << error;
    return tracker;
}

bool onBothEyes(const std::optional<face::FaceDetection>& found, const faces::FaceFrame& frame) {
    return found &&
           faces::eyeErrors(found->points[face::kRightEye], found->points[face::kLeftEye], frame)
               .bothWithin(kQuarter);
}

// The photographs come with the test packages (scripts/common.sh): one
// missing is a failure, not a skip.
cv::Mat photoOf(const faces::FacePhoto& photo) {
    cv::Mat pixels = faces::loadFacePhoto(photo);
    EXPECT_FALSE(pixels.empty()) << photo.path << " is missing: run scripts/test once";
    return pixels;
}

TEST(FaceTracker, LoadNamesTheFileItCannotRead) {
    std::string error;
    EXPECT_FALSE(face::FaceTracker::load("/nonexistent/face", error));
    EXPECT_NE(error.find(face::kDetectModelFile.name), std::string::npos) << error;
}

TEST(FaceTracker, TheBuildTreesFilesCheckOutAndAreFoundWhenInstalled) {
    FACE_MODELS_OR_SKIP(models);
    EXPECT_EQ(face::checkModelDirectory(models), "");
    // The same files in an install's share folder, none beside the executable.
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("face_install_" + std::to_string(getpid()));
    const fs::path share = root / "share" / "anaglyph" / "face";
    fs::create_directories(share);
    for (const face::ModelFile* file : {&face::kDetectModelFile, &face::kFollowModelFile}) {
        fs::copy_file(fs::path(models) / file->name, share / file->name);
    }
    const face::ModelLookup lookup = face::faceModelDirectory((root / "bin" / "anaglyph").string());
    EXPECT_EQ(lookup.problem, "");
    EXPECT_EQ(lookup.directory, share.string());
    fs::remove_all(root);
}

TEST(FaceTracker, BothEyesOnRealFacesInEveryCondition) {
    FACE_MODELS_OR_SKIP(models);
    const std::vector<cv::Mat> backdrops = faces::loadBackdrops();
    const std::vector<faces::FacePhoto>& photos = faces::facePhotos();
    // A sample: two placements of four frames per photograph and condition,
    // each photograph its own placements (the bench runs many more).
    constexpr int kPlacements = 2, kFrames = 4;
    std::vector<int> goodOfPhoto(photos.size()), framesOfPhoto(photos.size());
    for (const faces::Glasses glasses : faces::allGlasses()) {
        for (const cv::Size size : {cv::Size(640, 480), cv::Size(320, 240)}) {
            int good = 0, frames = 0;
            for (size_t i = 0; i < photos.size(); ++i) {
                const cv::Mat pixels = photoOf(photos[i]);
                if (pixels.empty()) continue;
                for (int p = 0; p < kPlacements; ++p) {
                    const uint64_t seed = 1 + i * kPlacements + p;
                    auto tracker = loadTracker(models);
                    ASSERT_TRUE(tracker);
                    const cv::Mat room = faces::skinRoom(
                        backdrops.empty() ? cv::Mat() : backdrops[seed % backdrops.size()], seed);
                    for (int k = 0; k < kFrames; ++k) {
                        const faces::FaceFrame frame = faces::takeFrame(
                            pixels, photos[i], room, faces::drawPlacement(seed), {3, -1}, glasses,
                            size, faces::drawLook(seed), seed, k);
                        const bool hit =
                            onBothEyes(tracker->track(frame.image, k * kFrameMs), frame);
                        good += hit;
                        ++frames;
                        goodOfPhoto[i] += hit;
                        ++framesOfPhoto[i];
                    }
                }
            }
            // The large majority: at least nine frames in ten.
            EXPECT_GE(good * 10, frames * 9)
                << faces::glassesName(glasses) << " at " << size.width << "x" << size.height << ": "
                << good << " of " << frames;
        }
    }
    // And no photograph of a whole head lost: each one at least four frames
    // in five. (The ones cut close round the face do worse: see the bench.)
    for (size_t i = 0; i < photos.size(); ++i) {
        if (photos[i].cutClose) continue;
        EXPECT_GE(goodOfPhoto[i] * 5, framesOfPhoto[i] * 4)
            << photos[i].name << ": " << goodOfPhoto[i] << " of " << framesOfPhoto[i];
    }
}

// A fresh tracker and the first photograph; skips without the models.
class OnePhoto : public ::testing::Test {
  protected:
    void SetUp() override {
        const face::ModelLookup lookup = testModelLookup();
        if (!lookup.problem.empty()) GTEST_SKIP() << lookup.problem;
        pixels = photoOf(photo);
        ASSERT_FALSE(pixels.empty());
        tracker = loadTracker(lookup.directory);
        ASSERT_TRUE(tracker);
    }
    const faces::FacePhoto& photo = faces::facePhotos().front();
    cv::Mat pixels;
    std::unique_ptr<face::FaceTracker> tracker;
};

TEST_F(OnePhoto, KeypointsAsTheModelNamesThem) {
    const faces::FaceFrame frame = faces::placeFace(pixels, photo, faces::skinRoom(cv::Mat(), 2),
                                                    faces::Placement{}, faces::Glasses::None);
    const auto found = tracker->track(frame.image, 0);
    ASSERT_TRUE(found);
    // The person's right eye is on the picture's left, and the nose and
    // mouth lie below the eyes, the mouth lowest.
    EXPECT_NEAR(found->points[face::kRightEye].x, frame.eyeOnLeft.x, 0.25 * 60);
    EXPECT_NEAR(found->points[face::kLeftEye].x, frame.eyeOnRight.x, 0.25 * 60);
    EXPECT_GT(found->points[face::kNose].y, found->points[face::kRightEye].y);
    EXPECT_GT(found->points[face::kMouth].y, found->points[face::kNose].y);
    EXPECT_LT(found->points[face::kRightEar].x, found->points[face::kRightEye].x);
    EXPECT_GT(found->points[face::kLeftEar].x, found->points[face::kLeftEye].x);
    EXPECT_GT(found->score, face::kSearchMinScore);
}

TEST_F(OnePhoto, FollowsAMovingFaceThenSearchesWhenItLeaves) {
    const cv::Mat room = faces::skinRoom(cv::Mat(), 21);
    faces::Placement start;
    start.eyeDistancePx = 50;
    start.eyesMid = {200, 180};
    const faces::WebcamLook look;
    // Twelve frames moving 8 px right and 3 down a frame: all followed.
    int k = 0;
    for (; k < 12; ++k) {
        const faces::FaceFrame frame = faces::takeFrame(
            pixels, photo, room, start, {8, 3}, faces::Glasses::Lenses, {640, 480}, look, 5, k);
        const auto found = tracker->track(frame.image, k * kFrameMs);
        EXPECT_TRUE(onBothEyes(found, frame)) << "frame " << k;
        EXPECT_EQ(tracker->lastRun().searched, k == 0) << "frame " << k;
        EXPECT_EQ(tracker->lastRun().followed, k > 0) << "frame " << k;
    }
    // The face leaves: the crop loses it and the whole frame is searched at
    // once, and finds nothing.
    const faces::FaceFrame empty = faces::throughWebcam({room, {}, {}}, look, 77);
    EXPECT_FALSE(tracker->track(empty.image, k * kFrameMs));
    EXPECT_TRUE(tracker->lastRun().followed);
    EXPECT_TRUE(tracker->lastRun().searched);
    ++k;
    // It comes back elsewhere: found within a tenth of a second (the search
    // rate without a face), then followed.
    faces::Placement back = start;
    back.eyesMid = {460, 220};
    int foundAt = -1;
    for (int j = 0; j < 8; ++j, ++k) {
        const faces::FaceFrame frame = faces::takeFrame(
            pixels, photo, room, back, {0, 0}, faces::Glasses::None, {640, 480}, look, 6, j);
        const auto found = tracker->track(frame.image, k * kFrameMs);
        if (foundAt < 0 && found) foundAt = j;
        if (foundAt >= 0) {
            EXPECT_TRUE(onBothEyes(found, frame)) << "back, frame " << j;
        }
    }
    EXPECT_GE(foundAt, 0);
    EXPECT_LE(foundAt * kFrameMs, face::kMinSearchGapMs);
}

TEST(FaceTracker, NoFaceInRoomsOfSkinColouredShapes) {
    FACE_MODELS_OR_SKIP(models);
    auto tracker = loadTracker(models);
    ASSERT_TRUE(tracker);
    const std::vector<cv::Mat> backdrops = faces::loadBackdrops();
    for (int r = 0; r < 16; ++r) {
        const cv::Mat backdrop =
            r % 2 || backdrops.empty() ? cv::Mat() : backdrops[(r / 2) % backdrops.size()];
        const faces::FaceFrame room = faces::throughWebcam(
            {faces::skinRoom(backdrop, 300 + r), {}, {}}, faces::drawLook(300 + r), r);
        const std::vector<face::FaceDetection> seen = tracker->searchFrame(room.image);
        EXPECT_TRUE(seen.empty()) << "room " << r << ": a face of score " << seen.front().score
                                  << " at " << seen.front().box;
    }
}

TEST_F(OnePhoto, AMirroredPictureAndFramesThatAreNone) {
    faces::Placement place;
    place.rollDeg = 10;
    const faces::FaceFrame frame = faces::placeFace(pixels, photo, faces::skinRoom(cv::Mat(), 4),
                                                    place, faces::Glasses::FramedLenses);
    faces::FaceFrame mirrored = frame;
    cv::flip(frame.image, mirrored.image, 1);
    const double lastColumn = frame.image.cols - 1;
    mirrored.eyeOnLeft = {lastColumn - frame.eyeOnRight.x, frame.eyeOnRight.y};
    mirrored.eyeOnRight = {lastColumn - frame.eyeOnLeft.x, frame.eyeOnLeft.y};
    EXPECT_TRUE(onBothEyes(tracker->track(mirrored.image, 0), mirrored));
    EXPECT_TRUE(onBothEyes(tracker->track(mirrored.image, kFrameMs), mirrored));
    EXPECT_TRUE(tracker->lastRun().followed);
    // No picture, or not 8-bit BGR: nothing found, nothing run, the face kept.
    for (const cv::Mat& none : {cv::Mat(), cv::Mat(480, 640, CV_8UC1, cv::Scalar(128))}) {
        EXPECT_FALSE(tracker->track(none, 2 * kFrameMs));
        EXPECT_FALSE(tracker->lastRun().searched || tracker->lastRun().followed);
    }
    EXPECT_TRUE(onBothEyes(tracker->track(mirrored.image, 3 * kFrameMs), mirrored));
    EXPECT_FALSE(tracker->lastRun().searched);
}

TEST_F(OnePhoto, TheOnceASecondSearchKeepsTheSameViewer) {
    // Two people 55 px between the eyes, one on the left, one on the right.
    // Each in turn steps in alone first and is followed; then both are in
    // view, and the search after a second must keep the one followed
    // (whichever of the two the model likes better).
    const faces::FacePhoto& other = faces::facePhotos()[1];  // Grace Hopper
    const cv::Mat otherPixels = photoOf(other);
    ASSERT_FALSE(otherPixels.empty());
    faces::Placement left, right;
    left.eyeDistancePx = right.eyeDistancePx = 55;
    left.eyesMid = {170, 200};
    right.eyesMid = {470, 210};
    const cv::Mat room = faces::skinRoom(cv::Mat(), 9);
    const faces::FaceFrame alone[] = {
        faces::placeFace(pixels, photo, room, left, faces::Glasses::None),
        faces::placeFace(otherPixels, other, room, right, faces::Glasses::None)};
    const cv::Mat both =
        faces::placeFace(otherPixels, other, alone[0].image, right, faces::Glasses::None).image;
    for (int viewer = 0; viewer < 2; ++viewer) {
        tracker->reset();
        int searches = 0;
        for (int k = 0; k < 40; ++k) {
            const cv::Mat& scene = k < 3 ? alone[viewer].image : both;
            const faces::FaceFrame frame =
                faces::throughWebcam({scene, {}, {}}, faces::WebcamLook{}, 50 + k);
            const auto found = tracker->track(frame.image, k * kFrameMs);
            searches += tracker->lastRun().searched;
            EXPECT_TRUE(onBothEyes(found, alone[viewer])) << "viewer " << viewer << ", frame " << k;
        }
        EXPECT_EQ(searches, 2) << "viewer " << viewer;
    }
}

TEST_F(OnePhoto, SearchesByTheFrameTimesGiven) {
    // Two seconds of 30 fps frames with no face: ten searches a second.
    const cv::Mat room = faces::skinRoom(cv::Mat(), 8);
    int searches = 0;
    for (int k = 0; k < 60; ++k) {
        EXPECT_FALSE(tracker->track(room, k * kFrameMs));
        searches += tracker->lastRun().searched;
    }
    EXPECT_EQ(searches, 20);
    // A still face for 1.3 s: searched at 0 and again once a second has passed.
    tracker->reset();
    const faces::FaceFrame still =
        faces::placeFace(pixels, photo, room, faces::Placement{}, faces::Glasses::None);
    std::vector<int> searchedAt;
    for (int k = 0; k < 40; ++k) {
        ASSERT_TRUE(tracker->track(still.image, k * kFrameMs)) << "frame " << k;
        if (tracker->lastRun().searched) searchedAt.push_back(k);
    }
    // 30 x 33.3 ms = 1000 ms: frame 30 is the first a second after frame 0.
    EXPECT_EQ(searchedAt, (std::vector<int>{0, 30}));
    // The face is gone at the next once-a-second search (frame 60): the
    // search alone says so, the follower is not asked.
    for (int k = 40; k < 60; ++k) ASSERT_TRUE(tracker->track(still.image, k * kFrameMs));
    EXPECT_FALSE(tracker->track(room, 60 * kFrameMs));
    EXPECT_TRUE(tracker->lastRun().searched);
    EXPECT_FALSE(tracker->lastRun().followed);
}

}  // namespace
