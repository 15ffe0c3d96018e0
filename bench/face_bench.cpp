// The face tracker on real faces (photographs placed at 30-90 px between
// the eyes at 640 x 480, rolled up to 15 degrees, through a cheap webcam
// with drawn gain, gamma, noise and JPEG, and through the evening webcam of
// the glasses trackers' scenes: tungsten cast, under-exposed, noisy, MJPEG),
// side by side at 640 x 480 and 320 x 240 and with no glasses, painted
// lenses and lenses in a white frame: how often both eyes land within a
// quarter eye distance, the median eye and eye-distance errors, over all
// photographs and per photograph; then rooms with skin-coloured shapes and
// no face, the jitter of a still face, and the cost of each step against
// one forward pass of each model.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "realcamera/face/face_anchors.h"
#include "realcamera/face/face_crop.h"
#include "realcamera/face/face_decode.h"
#include "realcamera/face/face_model_files.h"
#include "realcamera/face/face_net.h"
#include "realcamera/face/face_tracker.h"
#include "tools/scenes/face_scenes.h"
#include "tools/scenes/webcam_effects.h"

namespace {

namespace faces = scenes::faces;
using Clock = std::chrono::steady_clock;

constexpr int kTakesPerPhoto = 12;
constexpr int kFramesPerTake = 20;
constexpr double kFrameMs = 1000.0 / 30.0;  // a 30 frames a second webcam
constexpr double kWithinEyeDistance = 0.25;
const cv::Size kSizes[] = {{640, 480}, {320, 240}};

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

struct Tally {
    int good = 0, frames = 0;
    std::vector<double> eyeErrors, distanceErrors;
};

// The highest score each model gives anywhere in a square (no threshold).
float highestScore(face::FaceNet& net, const cv::Mat& bgr, const face::CropSquare& crop) {
    const face::ModelShape& shape = net.inputSize() == face::detectModelShape().inputSize
                                        ? face::detectModelShape()
                                        : face::followModelShape();
    const std::vector<face::Anchor> anchors = face::ssdAnchors(shape.inputSize, shape.strides);
    const face::RawOutputs raw = net.run(face::cropPixels(bgr, crop, net.inputSize()));
    float best = 0;
    for (const face::FaceDetection& f :
         face::decodeFaces(raw.scores.ptr<float>(), raw.regressors.ptr<float>(), anchors,
                           net.inputSize(), 0.0f)) {
        best = std::max(best, f.score);
    }
    return best;
}

double percent(int part, int whole) { return 100.0 * part / std::max(1, whole); }

struct Condition {
    faces::Glasses glasses;
    cv::Size size;
    bool evening;
};

std::vector<Condition> allConditions() {
    std::vector<Condition> all;
    for (const faces::Glasses glasses : faces::allGlasses()) {
        for (const cv::Size size : kSizes) {
            for (const bool evening : {false, true}) all.push_back({glasses, size, evening});
        }
    }
    return all;
}

// One photograph's takes in one condition, added to `tally`; the lowest
// scores of a real face found go to `lowestSearch` and `lowestFollow`.
void runTakes(const std::string& models, const std::vector<cv::Mat>& backdrops,
              const faces::FacePhoto& photo, const cv::Mat& pixels, const Condition& c,
              Tally& tally, float& lowestSearch, float& lowestFollow) {
    for (int take = 0; take < kTakesPerPhoto; ++take) {
        std::string error;
        auto tracker = face::FaceTracker::load(models, error);
        const uint64_t seed = 100 + take;
        const faces::Placement start = faces::drawPlacement(seed);
        const cv::Mat room = faces::skinRoom(
            backdrops.empty() ? cv::Mat() : backdrops[take % backdrops.size()], seed);
        const cv::Point2d step((take % 5) - 2.0, (take % 3) - 1.0);
        const faces::WebcamLook look = faces::drawLook(seed);
        for (int k = 0; k < kFramesPerTake; ++k) {
            faces::FaceFrame frame = faces::takeFrame(pixels, photo, room, start, step, c.glasses,
                                                      c.size, look, seed, k);
            if (c.evening) {
                // The same frame before the webcam, through the evening one.
                faces::Placement moved = start;
                moved.eyesMid += step * k;
                frame =
                    faces::resized(faces::placeFace(pixels, photo, room, moved, c.glasses), c.size);
                frame.image = scenes::webcam::eveningWebcam(frame.image, seed + k);
            }
            const auto found = tracker->track(frame.image, k * kFrameMs);
            ++tally.frames;
            if (!found) continue;
            const faces::EyeErrors e = faces::eyeErrors(found->points[face::kRightEye],
                                                        found->points[face::kLeftEye], frame);
            float& lowest = tracker->lastRun().searched ? lowestSearch : lowestFollow;
            lowest = std::min(lowest, found->score);
            tally.good += e.bothWithin(kWithinEyeDistance);
            tally.eyeErrors.push_back(e.onLeft);
            tally.eyeErrors.push_back(e.onRight);
            tally.distanceErrors.push_back(e.distance);
        }
    }
}

void add(Tally& into, const Tally& from) {
    into.good += from.good;
    into.frames += from.frames;
    into.eyeErrors.insert(into.eyeErrors.end(), from.eyeErrors.begin(), from.eyeErrors.end());
    into.distanceErrors.insert(into.distanceErrors.end(), from.distanceErrors.begin(),
                               from.distanceErrors.end());
}

void accuracyTable(const std::string& models, const std::vector<cv::Mat>& backdrops) {
    const std::vector<faces::FacePhoto>& photos = faces::facePhotos();
    std::vector<cv::Mat> pixels;
    int present = 0;
    for (const faces::FacePhoto& photo : photos) {
        pixels.push_back(faces::loadFacePhoto(photo));
        present += !pixels.back().empty();
    }
    std::printf(
        "Real faces: both eyes within a quarter eye distance; %d photographs x %d takes x %d "
        "frames, tracked at 30 frames a second\n\n",
        present, kTakesPerPhoto, kFramesPerTake);
    std::printf("| %-18s | %-10s | %-15s | %12s | %10s | %10s |\n", "glasses", "frame", "light",
                "both eyes", "eye err", "dist err");
    std::printf(
        "|--------------------|------------|-----------------|--------------|------------|"
        "------------|\n");
    float lowestSearch = 1, lowestFollow = 1;  // of the faces found on these frames
    const std::vector<Condition> conditions = allConditions();
    // [condition][photograph]
    std::vector<std::vector<Tally>> tallies(conditions.size(), std::vector<Tally>(photos.size()));
    for (size_t c = 0; c < conditions.size(); ++c) {
        Tally all;
        for (size_t p = 0; p < photos.size(); ++p) {
            if (pixels[p].empty()) continue;
            runTakes(models, backdrops, photos[p], pixels[p], conditions[c], tallies[c][p],
                     lowestSearch, lowestFollow);
            add(all, tallies[c][p]);
        }
        char frameName[16];
        std::snprintf(frameName, sizeof frameName, "%dx%d", conditions[c].size.width,
                      conditions[c].size.height);
        std::printf("| %-18s | %-10s | %-15s | %5.1f %% %4d | %8.1f %% | %8.1f %% |\n",
                    faces::glassesName(conditions[c].glasses), frameName,
                    conditions[c].evening ? "evening webcam" : "drawn webcam",
                    percent(all.good, all.frames), all.frames, 100.0 * median(all.eyeErrors),
                    100.0 * median(all.distanceErrors));
    }
    // Each photograph: both eyes in each condition (the columns in the
    // order of the rows above), then its median errors over all of them.
    std::printf(
        "\nPer photograph, both eyes within a quarter eye distance (%%), in the rows' order:\n");
    std::printf("| %-18s |", "photograph");
    for (size_t c = 0; c < conditions.size(); ++c) std::printf(" %5zu |", c + 1);
    std::printf(" %7s | %8s |\n", "eye err", "dist err");
    for (size_t p = 0; p < photos.size(); ++p) {
        if (pixels[p].empty()) continue;
        Tally face;
        std::printf("| %-18s |",
                    (std::string(photos[p].name) + (photos[p].cutClose ? " *" : "")).c_str());
        for (size_t c = 0; c < conditions.size(); ++c) {
            std::printf(" %5.1f |", percent(tallies[c][p].good, tallies[c][p].frames));
            add(face, tallies[c][p]);
        }
        std::printf(" %5.1f %% | %6.1f %% |\n", 100.0 * median(face.eyeErrors),
                    100.0 * median(face.distanceErrors));
    }
    std::printf("(* the picture cuts through the head, closer than the whole face)\n");
    std::printf(
        "\nThe lowest score of a real face found: %.2f by the search (threshold %.2f), "
        "%.2f by the follower (threshold %.2f)\n\n",
        lowestSearch, face::kSearchMinScore, lowestFollow, face::kFollowMinScore);
}

void falseFaces(const std::string& models, const std::vector<cv::Mat>& backdrops) {
    constexpr int kRooms = 40;
    std::string error;
    auto tracker = face::FaceTracker::load(models, error);
    auto search = face::FaceNet::load(models + "/" + face::kDetectModelFile.name,
                                      face::detectModelShape().inputSize, error);
    auto follow = face::FaceNet::load(models + "/" + face::kFollowModelFile.name,
                                      face::followModelShape().inputSize, error);
    int withFace = 0, crops = 0;
    float highestSearch = 0, highestFollow = 0;
    for (int r = 0; r < kRooms; ++r) {
        const cv::Mat backdrop =
            r % 2 || backdrops.empty() ? cv::Mat() : backdrops[(r / 2) % backdrops.size()];
        const faces::FaceFrame room{faces::skinRoom(backdrop, 500 + r), {}, {}};
        const cv::Mat seen = faces::throughWebcam(room, faces::drawLook(r), r).image;
        withFace += !tracker->searchFrame(seen).empty();
        highestSearch = std::max(highestSearch,
                                 highestScore(*search, seen, face::wholeFrameSquare(seen.size())));
        // The follower's crops where a face of 30, 60 or 90 px might have been.
        for (int y = 100; y < 400; y += 75) {
            for (int x = 100; x < 560; x += 115) {
                for (const float d : {30.0f, 60.0f, 90.0f}) {
                    face::FaceDetection eyes;
                    eyes.points[face::kRightEye] = {x - d / 2, static_cast<float>(y)};
                    eyes.points[face::kLeftEye] = {x + d / 2, static_cast<float>(y)};
                    highestFollow = std::max(highestFollow,
                                             highestScore(*follow, seen, face::followSquare(eyes)));
                    ++crops;
                }
            }
        }
    }
    std::printf(
        "Rooms with skin-coloured shapes and no face: %d of %d searched frames gave a face;\n"
        "  the highest score anywhere in them: %.2f by the search, %.2f by the follower over %d "
        "crops\n\n",
        withFace, kRooms, highestSearch, highestFollow, crops);
}

void jitter(const std::string& models) {
    const faces::FacePhoto& photo = faces::facePhotos().front();
    const cv::Mat pixels = faces::loadFacePhoto(photo);
    std::string error;
    auto tracker = face::FaceTracker::load(models, error);
    faces::Placement still;
    still.eyeDistancePx = 60;
    const cv::Mat room = faces::skinRoom(cv::Mat(), 7);
    faces::WebcamLook look;  // gain 1, gamma 1, sensor noise sigma 3, JPEG 80
    constexpr int kFrames = 90;
    std::vector<cv::Point2d> left, right;
    for (int k = 0; k < kFrames; ++k) {
        const faces::FaceFrame frame = faces::takeFrame(
            pixels, photo, room, still, {0, 0}, faces::Glasses::None, {640, 480}, look, 9, k);
        const auto found = tracker->track(frame.image, k * kFrameMs);
        if (!found) continue;
        cv::Point2d a = found->points[face::kRightEye], b = found->points[face::kLeftEye];
        if (a.x > b.x) std::swap(a, b);
        left.push_back(a);
        right.push_back(b);
    }
    auto spread = [](const std::vector<cv::Point2d>& points) {
        cv::Point2d mean(0, 0);
        for (const cv::Point2d& p : points) mean += p;
        mean *= 1.0 / std::max<size_t>(1, points.size());
        double sum = 0;
        for (const cv::Point2d& p : points) sum += (p - mean).dot(p - mean);
        return std::sqrt(sum / std::max<size_t>(1, points.size()));
    };
    std::printf(
        "Still face at 640x480, 60 px between the eyes, sensor noise sigma %.0f, %d frames "
        "(%zu found): raw eye jitter (rms distance from the mean) %.2f px left, %.2f px "
        "right\n\n",
        look.noiseSigma, kFrames, left.size(), spread(left), spread(right));
}

void cost(const std::string& models) {
    constexpr int kRuns = 100;
    std::string error;
    auto detect = face::FaceNet::load(models + "/" + face::kDetectModelFile.name,
                                      face::detectModelShape().inputSize, error);
    auto followNet = face::FaceNet::load(models + "/" + face::kFollowModelFile.name,
                                         face::followModelShape().inputSize, error);
    auto tracker = face::FaceTracker::load(models, error);
    const faces::FacePhoto& photo = faces::facePhotos().front();
    faces::Placement place;
    const faces::FaceFrame frame = faces::throughWebcam(
        faces::placeFace(faces::loadFacePhoto(photo), photo, faces::skinRoom(cv::Mat(), 3), place,
                         faces::Glasses::None),
        faces::WebcamLook{}, 3);
    // The passes alone on the very squares the steps cut, each step timed
    // beside its pass in turn so that the machine's other load falls on both.
    const std::vector<face::FaceDetection> seen = tracker->searchFrame(frame.image);
    if (seen.empty()) {
        std::printf("cost: no face found in the timing frame\n");
        return;
    }
    const cv::Mat square256 =
        face::cropPixels(frame.image, face::wholeFrameSquare(frame.image.size()), 256);
    const cv::Mat square128 = face::cropPixels(frame.image, face::followSquare(seen.front()), 128);
    auto msOf = [](auto&& step) {
        const auto start = Clock::now();
        step();
        return 1000.0 * seconds(start);
    };
    std::vector<double> pass256, pass128, search, follow;
    for (int i = 0; i <= kRuns; ++i) {
        const double times[] = {msOf([&] { detect->run(square256); }),
                                msOf([&] { tracker->searchFrame(frame.image); }),
                                msOf([&] { followNet->run(square128); }),
                                msOf([&] { tracker->followFace(frame.image, seen.front()); })};
        if (i == 0) continue;  // warm-up
        pass256.push_back(times[0]);
        search.push_back(times[1]);
        pass128.push_back(times[2]);
        follow.push_back(times[3]);
    }
    std::printf(
        "Cost on %d OpenCV threads (median of %d, ms): one pass of the 256 model %.2f, of "
        "the 128 model %.2f;\n  search of the whole 640x480 frame %.2f (%.2f x the 256 "
        "pass); following in the crop %.2f (%.2f x the 128 pass)\n",
        cv::getNumThreads(), kRuns, median(pass256), median(pass128), median(search),
        median(search) / median(pass256), median(follow), median(follow) / median(pass128));

    // Thirty frames a second of a room without a face for three seconds.
    tracker->reset();
    const faces::FaceFrame empty{faces::skinRoom(cv::Mat(), 11), {}, {}};
    int searches = 0;
    const auto start = Clock::now();
    constexpr int kEmptyFrames = 90;
    for (int k = 0; k < kEmptyFrames; ++k) {
        tracker->track(empty.image, k * kFrameMs);
        searches += tracker->lastRun().searched;
    }
    const double spent = seconds(start);
    std::printf(
        "No face in view: %d searches in %.1f s of 30 fps frames (%.1f a second), %.2f "
        "ms a frame on average\n",
        searches, kEmptyFrames * kFrameMs / 1000.0, searches / (kEmptyFrames * kFrameMs / 1000.0),
        1000.0 * spent / kEmptyFrames);
}

}  // namespace

int main(int argc, char** argv) {
    // `face_bench cost`: only the cost lines.
    const bool costOnly = argc > 1 && std::string(argv[1]) == "cost";
    const face::ModelLookup models = face::faceModelDirectory(face::currentExecutablePath());
    if (!models.problem.empty()) {
        std::printf("%s\n", models.problem.c_str());
        return 1;
    }
    for (const faces::FacePhoto& photo : faces::facePhotos()) {
        if (faces::loadFacePhoto(photo).empty()) std::printf("missing photograph %s\n", photo.path);
    }
    const std::vector<cv::Mat> backdrops = faces::loadBackdrops();
    if (!costOnly) {
        accuracyTable(models.directory, backdrops);
        falseFaces(models.directory, backdrops);
        jitter(models.directory);
    }
    cost(models.directory);
    return 0;
}
