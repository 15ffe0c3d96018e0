// The real viewer with --tracker face: a replay of a real face (a
// photograph placed frame by frame at known eyes, written as PNGs here) at
// --poll-ms 0 puts drawn frame k's lens boxes on frame k's eyes, as measured
// by hand, from the very first drawn frame on, and sends frame k's face
// angles with --send-pose; and a face model that is
// missing or not the pinned file ends the viewer with status 2 and one line
// naming it. Skipped (as Skipped) without the model files or the photograph.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <thread>
#include <vector>

#include "realcamera/face/face_model_files.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"
#include "tests/support/udp_port.h"
#include "tools/scenes/face_scenes.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace faces = scenes::faces;

constexpr int kFrames = 8;
const cv::Size kFrameSize(640, 480);
// The face steps this far each frame: much more than the tolerance, so a
// box a frame behind is told from the right one.
constexpr double kStepPx = 36.0;
constexpr double kEyeDistancePx = 64.0;
// The detector's eyes lie within a fifth of the eye distance of the ones
// measured by hand (its benchmark: about 4 % median).
constexpr double kToleranceEyeDistances = 0.2;
constexpr float kCalibrated = 0.5f;      // every box's corner before "c"
constexpr float kCalibratedSide = 0.1f;  // and its width
constexpr auto kTrackingTimeout = 60s;
constexpr auto kExitTimeout = 30s;
// Real glasses' lens over their eye distance: 45 mm and 30 mm over 63 mm.
constexpr double kLensWidthPerEyes = 45.0 / 63.0;
constexpr double kLensHeightPerEyes = 30.0 / 63.0;

// The offsets a lens box centred on each true eye prints: the red lens on
// the picture's right eye, or its left one in a mirrored picture.
OffsetPair expectedOffsets(const faces::FaceFrame& frame, bool mirrored) {
    const cv::Point2d red = mirrored ? frame.eyeOnLeft : frame.eyeOnRight;
    const cv::Point2d cyan = mirrored ? frame.eyeOnRight : frame.eyeOnLeft;
    const double d = frame.eyeDistancePx();
    const double w = kLensWidthPerEyes * d, h = kLensHeightPerEyes * d;
    // Pixel centres to the box's top-left corner as fractions of the frame.
    auto left = [&](cv::Point2d eye) { return (eye.x + 0.5 - 0.5 * w) / kFrameSize.width; };
    auto top = [&](cv::Point2d eye) { return (eye.y + 0.5 - 0.5 * h) / kFrameSize.height; };
    // With --mirror the offsets are an unmirrored camera's: the box's right
    // edge against the calibrated box's, the other way round.
    auto across = [&](cv::Point2d eye) {
        return mirrored ? (kCalibrated + kCalibratedSide) - (left(eye) + w / kFrameSize.width)
                        : left(eye) - kCalibrated;
    };
    return {static_cast<float>(across(red)), static_cast<float>(top(red) - kCalibrated),
            static_cast<float>(across(cyan)), static_cast<float>(top(cyan) - kCalibrated)};
}

bool within(const OffsetPair& seen, const OffsetPair& expected, double eyeDistancePx) {
    const double dx = kToleranceEyeDistances * eyeDistancePx / kFrameSize.width;
    const double dy = kToleranceEyeDistances * eyeDistancePx / kFrameSize.height;
    return std::abs(seen.redX - expected.redX) <= dx && std::abs(seen.redY - expected.redY) <= dy &&
           std::abs(seen.cyanX - expected.cyanX) <= dx &&
           std::abs(seen.cyanY - expected.cyanY) <= dy;
}

std::string executableFolder() { return fs::path(ANAGLYPH_BINARY).parent_path().string(); }

class FaceTrackerE2E : public testing::Test {
  protected:
    void SetUp() override {
        const std::string problem = face::checkModelDirectory(executableFolder() + "/face");
        if (!problem.empty()) GTEST_SKIP() << problem;
        m_folder = makeTempFolder("anaglyph-face-");
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override {
        if (!m_folder.empty()) fs::remove_all(m_folder);
    }
    std::string m_folder;
};

// How the photograph moves through the replay: from where, how far each
// frame, and leaning how much more each frame.
struct Walk {
    cv::Point2d start, step;
    double rollDeg, rollStepDeg;
};
// Right and down a little each frame, leaning as it goes.
const Walk kAcross{{190.0, 200.0}, {kStepPx, 4.0}, -6.0, 2.0};

// A still room and the photograph walking through it.
std::vector<faces::FaceFrame> writeFaceReplay(const std::string& folder, bool& ok,
                                              const Walk& walk = kAcross) {
    ok = false;
    const faces::FacePhoto& truth = faces::facePhotos().front();
    const cv::Mat photo = faces::loadFacePhoto(truth);
    std::vector<faces::FaceFrame> frames;
    if (photo.empty()) return frames;
    const cv::Mat room(kFrameSize, CV_8UC3, cv::Scalar(96, 112, 104));
    for (int k = 0; k < kFrames; ++k) {
        const faces::Placement placement{kEyeDistancePx, walk.rollDeg + walk.rollStepDeg * k,
                                         walk.start + walk.step * k};
        frames.push_back(faces::placeFace(photo, truth, room, placement, faces::Glasses::None));
        char name[32];
        std::snprintf(name, sizeof name, "/frame%04d.png", k);
        if (!cv::imwrite(folder + name, frames.back().image)) return {};
    }
    ok = true;
    return frames;
}

TEST_F(FaceTrackerE2E, DrawnFrameKShowsFrameKsFaceFromTheFirstFrame) {
    bool written = false;
    const std::vector<faces::FaceFrame> frames = writeFaceReplay(m_folder, written);
    if (frames.empty() && !written) GTEST_SKIP() << "no photograph of a face installed";
    ASSERT_TRUE(written);
    for (bool mirrored : {false, true}) {
        std::vector<std::string> args = {"--tracker", "face", "--poll-ms", "0"};
        if (mirrored) args.push_back("--mirror");
        ChildProcess viewer(ANAGLYPH_BINARY, args,
                            {{"ANAGLYPH_CAPTURE", m_folder + "/frame%04d.png"}});
        const OffsetPair last = expectedOffsets(frames.back(), mirrored);
        std::vector<OffsetPair> seen;
        const auto deadline = std::chrono::steady_clock::now() + kTrackingTimeout;
        while (std::chrono::steady_clock::now() < deadline && viewer.running()) {
            seen = parseOffsetPairs(viewer.stdoutText());
            if (seen.size() > static_cast<size_t>(kFrames) &&
                within(seen.back(), last, kEyeDistancePx))
                break;
            std::this_thread::sleep_for(100ms);
        }
        viewer.terminate();
        seen = parseOffsetPairs(viewer.stdoutText());
        ASSERT_GE(seen.size(), static_cast<size_t>(kFrames))
            << "mirrored " << mirrored << "; stderr:\n"
            << viewer.stderrText();
        // One pair per drawn frame, each drawn frame reading the next camera
        // frame: pair k is frame k's face, none a frame late.
        for (int k = 0; k < kFrames; ++k) {
            const OffsetPair expected = expectedOffsets(frames[k], mirrored);
            EXPECT_TRUE(within(seen[k], expected, frames[k].eyeDistancePx()))
                << "mirrored " << mirrored << ", drawn frame " << k << ": printed "
                << toString(seen[k]) << ", the eyes measured by hand give " << toString(expected);
        }
    }
}

// The detector's eye line within this of the hand-measured one while the
// head leans 4 degrees a frame (its crop turns with the last eyes, a frame
// behind: about 3 degrees at most on these frames).
constexpr double kRollToleranceDeg = 4.0;

// With --send-pose, each frame's datagram carries that face's angles: roll as
// its hand-measured eye line leans, yaw and pitch no longer the lens
// trackers' 0. The photograph faces the camera with its eyes on the
// picture's middle, so the head looks straight along the webcam's axis: yaw
// and pitch within a few degrees of 0. (Off the middle, a photograph that
// faces the camera is a head turned towards it.)
TEST_F(FaceTrackerE2E, ThePoseSentCarriesEachFramesFaceAngles) {
    bool written = false;
    const Walk leaning{{319.5, 239.5}, {0.0, 0.0}, -12.0, 4.0};
    const std::vector<faces::FaceFrame> frames = writeFaceReplay(m_folder, written, leaning);
    if (frames.empty() && !written) GTEST_SKIP() << "no photograph of a face installed";
    ASSERT_TRUE(written);
    UdpPort port;
    ASSERT_TRUE(port.ok());
    ChildProcess viewer(ANAGLYPH_BINARY,
                        {"--tracker", "face", "--poll-ms", "0", "--send-pose",
                         "127.0.0.1:" + std::to_string(port.port())},
                        {{"ANAGLYPH_CAPTURE", m_folder + "/frame%04d.png"}});
    std::vector<SixDoubles> poses;
    const auto deadline = std::chrono::steady_clock::now() + kTrackingTimeout;
    while (poses.size() < static_cast<size_t>(kFrames) &&
           std::chrono::steady_clock::now() < deadline && viewer.running()) {
        for (const SixDoubles& pose : port.receiveFor(200ms)) poses.push_back(pose);
    }
    viewer.terminate();
    ASSERT_GE(poses.size(), static_cast<size_t>(kFrames)) << viewer.stderrText();
    for (int k = 0; k < kFrames; ++k) {
        const faces::FaceFrame& frame = frames[k];
        // The picture's right eye lower: the person's right eye higher, roll positive.
        const double eyeLineDeg = std::atan2(frame.eyeOnRight.y - frame.eyeOnLeft.y,
                                             frame.eyeOnRight.x - frame.eyeOnLeft.x) *
                                  180.0 / CV_PI;
        const double yaw = poses[k].v[3], pitch = poses[k].v[4], roll = poses[k].v[5];
        EXPECT_NEAR(roll, eyeLineDeg, kRollToleranceDeg) << "frame " << k;
        // Frame by frame: each datagram leans further, as its frame does.
        if (k > 0) {
            EXPECT_GT(roll, poses[k - 1].v[5] + 1.0) << "frame " << k;
        }
        EXPECT_LT(std::abs(yaw), 8.0) << "frame " << k;
        EXPECT_LT(std::abs(pitch), 8.0) << "frame " << k;
        EXPECT_TRUE(yaw != 0.0 && pitch != 0.0) << "frame " << k << ": not the face's angles";
    }
}

// A copy of the viewer in a folder of its own, beside a face folder made
// for the case.
TEST_F(FaceTrackerE2E, AMissingOrWrongModelFileIsNamedWithStatusTwo) {
    const std::string models = executableFolder() + "/face";
    struct Case {
        const char* what;
        bool folder;            // a face folder beside the copy
        const char* leaveOut;   // a model file left out of it
        const char* damage;     // a model file with one byte changed
        const char* complaint;  // what the line says of it
    };
    const Case cases[] = {
        {"no face folder", false, nullptr, nullptr, "is missing"},
        {"the follower left out", true, face::kFollowModelFile.name, nullptr, "is missing"},
        {"a damaged search model", true, nullptr, face::kDetectModelFile.name, "SHA-256"},
    };
    for (const Case& c : cases) {
        const std::string bin = m_folder + "/" + std::to_string(&c - cases);
        fs::create_directories(bin);
        fs::copy_file(ANAGLYPH_BINARY, bin + "/anaglyph");
        if (c.folder) {
            fs::create_directories(bin + "/face");
            for (const face::ModelFile* file : {&face::kDetectModelFile, &face::kFollowModelFile}) {
                if (c.leaveOut != nullptr && std::string(c.leaveOut) == file->name) continue;
                fs::copy_file(models + "/" + file->name, bin + "/face/" + file->name);
            }
            if (c.damage != nullptr) {
                std::fstream damaged(bin + "/face/" + c.damage,
                                     std::ios::in | std::ios::out | std::ios::binary);
                damaged.seekg(1000);
                const char byte = static_cast<char>(damaged.get() ^ 0x5a);
                damaged.seekp(1000);
                damaged.put(byte);
            }
        }
        const std::string named = bin + "/face/" +
                                  (c.leaveOut != nullptr ? c.leaveOut
                                   : c.damage != nullptr ? c.damage
                                                         : face::kDetectModelFile.name);
        ChildProcess viewer(bin + "/anaglyph", {"--tracker", "face"},
                            {{"ANAGLYPH_CAPTURE", "/nonexistent/none.avi"}});
        ASSERT_TRUE(viewer.waitExit(kExitTimeout)) << c.what;
        EXPECT_EQ(viewer.exitStatus(), 2) << c.what;
        const std::string err = viewer.stderrText();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ":\n" << err;
        EXPECT_NE(err.find(named), std::string::npos) << c.what << ":\n" << err;
        EXPECT_NE(err.find(c.complaint), std::string::npos) << c.what << ":\n" << err;
        EXPECT_NE(err.find(face::kModelFetchHint), std::string::npos) << c.what << ":\n" << err;
    }
}

}  // namespace
