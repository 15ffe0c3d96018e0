// Opening frame sources from a location: missing paths and devices, a live GStreamer pipeline,
// image sequences replayed once or looped, the environment's choice, and recording.
#include "realcamera/capture/capture_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <thread>

#include "tests/realcamera/capture/capture_test_folder.h"
#include "tests/support/artifacts.h"
#include "tests/support/scripted_source.h"

namespace {

// Googletest builds a new fixture for each test, so every test works in its own folder and none
// sees another's files.
class CaptureSourceTest : public ::testing::Test {
  protected:
    // Writes the scenes as <folder>/frame%04d.png and returns that pattern.
    std::string writeSequence(const std::vector<cv::Mat>& scenes) {
        for (size_t i = 0; i < scenes.size(); ++i) {
            char name[32];
            // Numbers start at 0 and are padded to four digits, so scene 2 becomes frame0002.png,
            // which the returned %04d pattern matches.
            std::snprintf(name, sizeof name, "frame%04zu.png", i);
            // PNG is lossless, which lets the tests compare replayed frames byte for byte. EXPECT
            // is used because ASSERT cannot return from a function that gives a value.
            EXPECT_TRUE(cv::imwrite(m_folder.file(name), scenes[i]));
        }
        return m_folder.file("frame%04d.png");
    }

    TempFolder m_folder;
    // The fixed seed gives the same pixels on every run, and the scenes differ from each other, so
    // a frame out of order fails the comparison.
    const std::vector<cv::Mat> m_scenes = makeScenes(5, cv::Size(96, 72), 17);
};

TEST_F(CaptureSourceTest, MissingPathOpensNothing) {
    // First a missing file in a folder that exists, then a pattern whose folder is missing too.
    EXPECT_EQ(openCaptureLocation(m_folder.file("no-such-video.avi")), nullptr);
    EXPECT_EQ(openCaptureLocation(m_folder.file("missing/frame%04d.png")), nullptr);
}

TEST_F(CaptureSourceTest, FileThatIsNoVideoOpensNothing) {
    const std::string path = m_folder.file("notes.txt");
    // The file exists and can be read, so the null result comes from its content and not from a
    // missing path.
    std::ofstream(path) << "these are not frames\n";
    EXPECT_EQ(openCaptureLocation(path), nullptr);
}

TEST_F(CaptureSourceTest, MissingDeviceOpensNothing) {
    // A location of digits alone is taken as a device index; this one is far above what a machine
    // normally has.
    EXPECT_EQ(openCaptureLocation("9999"), nullptr);
}

// A live test source through OpenCV's GStreamer back end, as a user would give it.
constexpr const char* kLivePipeline =
    "videotestsrc is-live=true ! video/x-raw,width=160,height=120,framerate=30/1 ! videoconvert ! "
    "video/x-raw,format=BGR ! appsink max-buffers=1 drop=true";

TEST_F(CaptureSourceTest, PipelineIsLiveNewestFramesWithTheirArrival) {
    auto source = openCaptureLocation(kLivePipeline);
    ASSERT_NE(source, nullptr);
    CapturedFrame frame;
    // The deadline bounds the wait. The loop also ends on any status but NoNewer, so a stream that
    // ends early fails at the ASSERT instead of being polled for ten seconds.
    const auto deadline = CaptureClock::now() + std::chrono::seconds(10);
    FrameStatus status = FrameStatus::NoNewer;
    // The first take comes before the pipeline's first frame: it must not wait for it.
    while ((status = source->take(frame)) == FrameStatus::NoNewer &&
           CaptureClock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(status, FrameStatus::New);
    EXPECT_EQ(frame.image.size(), cv::Size(160, 120));
    EXPECT_EQ(frame.image.type(), CV_8UC3);
    EXPECT_LE(frame.arrival, CaptureClock::now());
    EXPECT_GE(frame.sequence, 1u);
    // Left alone for a while, the source has dropped what the viewer missed.
    const std::uint64_t first = frame.sequence;
    // At 30 frames a second a frame comes about every 33 ms, so some four arrive in this pause. A
    // source that queued them would hand out first + 1 next; one that keeps the newest jumps past
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(source->take(frame), FrameStatus::New);
    EXPECT_GT(frame.sequence, first + 1);
}

TEST_F(CaptureSourceTest, PipelineThatCannotPlayOpensNothing) {
    // Three ways to fail: an element that does not exist, a pipeline without an appsink to take
    // frames from, and one whose elements are all known but whose input file is missing when it
    // starts.
    EXPECT_EQ(openCaptureLocation("nosuchelement ! appsink"), nullptr);
    EXPECT_EQ(openCaptureLocation("videotestsrc ! video/x-raw,format=BGR ! fakesink"), nullptr);
    EXPECT_EQ(openCaptureLocation("filesrc location=" + m_folder.file("none.png") +
                                  " ! pngdec ! videoconvert ! appsink"),
              nullptr);
}

TEST_F(CaptureSourceTest, SequenceReplaysEveryFrameOnceInOrder) {
    auto source = openCaptureLocation(writeSequence(m_scenes));
    ASSERT_NE(source, nullptr);
    for (size_t i = 0; i < m_scenes.size(); ++i) {
        // A new Mat for each read, so an image left from the read before cannot pass the
        // comparison.
        cv::Mat frame;
        ASSERT_TRUE(source->read(frame)) << "frame " << i;
        EXPECT_TRUE(sameBytes(frame, m_scenes[i])) << "frame " << i;
    }
    cv::Mat after;
    // Read twice, because the end must last: a second read may not start the sequence again.
    EXPECT_FALSE(source->read(after));
    EXPECT_FALSE(source->read(after));
}

TEST_F(CaptureSourceTest, LoopStartsAgainAtTheEnd) {
    CaptureOptions options;
    options.loop = true;
    auto source = openCaptureLocation(writeSequence(m_scenes), options);
    ASSERT_NE(source, nullptr);
    // With five scenes this is 17 reads: three full passes and two frames of a fourth. Read 5 is
    // the first after a wrap and must give scene 0 again.
    for (size_t i = 0; i < 3 * m_scenes.size() + 2; ++i) {
        cv::Mat frame;
        ASSERT_TRUE(source->read(frame)) << "read " << i;
        EXPECT_TRUE(sameBytes(frame, m_scenes[i % m_scenes.size()])) << "read " << i;
    }
}

TEST_F(CaptureSourceTest, CameraLockLeavesAReplayAsItIsAndSaysSo) {
    // The lock is for camera devices; a sequence opens and replays all the same.
    CaptureOptions options;
    options.cameraLock = true;
    const std::string location = writeSequence(m_scenes);
    // Only the opening is captured. The capture ends before the first ASSERT, which could
    // otherwise leave the test with standard error still redirected.
    testing::internal::CaptureStderr();
    auto source = openCaptureLocation(location, options);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(said,
              "Camera lock: only for a camera device index; " + location + " is read as it is\n");
    cv::Mat frame;
    ASSERT_TRUE(source->read(frame));
    EXPECT_TRUE(sameBytes(frame, m_scenes[0]));
}

TEST_F(CaptureSourceTest, EnvironmentChoosesSourceAndLoop) {
    const std::string pattern = writeSequence(m_scenes);
    ::setenv("ANAGLYPH_CAPTURE", pattern.c_str(), 1);
    ::setenv("ANAGLYPH_CAPTURE_LOOP", "1", 1);
    // Opened while both variables are set. It is read only after they are cleared, so the source
    // has to keep the loop choice it was opened with.
    auto looping = openCaptureSource(0);
    ::unsetenv("ANAGLYPH_CAPTURE_LOOP");
    // Only the loop variable is gone here, so the same pattern must open as a single replay. Both
    // variables are cleared before the ASSERTs, so a failure does not leak them into later tests.
    auto once = openCaptureSource(0);
    ::unsetenv("ANAGLYPH_CAPTURE");
    ASSERT_NE(looping, nullptr);
    ASSERT_NE(once, nullptr);
    cv::Mat frame;
    for (size_t i = 0; i < m_scenes.size(); ++i) {
        ASSERT_TRUE(looping->read(frame));
        ASSERT_TRUE(once->read(frame));
    }
    // The sixth read of five scenes tells the two apart: the looping source is back at scene 0,
    // the other has ended.
    EXPECT_TRUE(looping->read(frame));
    EXPECT_TRUE(sameBytes(frame, m_scenes[0]));
    EXPECT_FALSE(once->read(frame));
}

TEST_F(CaptureSourceTest, RecordingReplaysByteForByte) {
    const std::string folder = m_folder.file("take1");  // created by the recorder
    // The recorder wraps the source and saves as it is read, so the loop below both checks the
    // frames passed on and makes the recording.
    auto recorder = recordFrames(listSource(m_scenes), folder, std::cerr);
    ASSERT_NE(recorder, nullptr);
    for (const cv::Mat& scene : m_scenes) {
        cv::Mat frame;
        ASSERT_TRUE(recorder->read(frame));
        EXPECT_TRUE(sameBytes(frame, scene));  // handed on untouched
    }
    cv::Mat none;
    EXPECT_FALSE(recorder->read(none));

    // The recorder is still alive here, so the frames must be on disk without waiting for its
    // destructor.
    auto replay = openCaptureLocation(recordingPattern(folder));
    ASSERT_NE(replay, nullptr);
    for (size_t i = 0; i < m_scenes.size(); ++i) {
        cv::Mat frame;
        ASSERT_TRUE(replay->read(frame)) << "frame " << i;
        EXPECT_TRUE(sameBytes(frame, m_scenes[i])) << "frame " << i;
        dumpImageIfFailed(frame, std::to_string(i));
    }
    cv::Mat after;
    EXPECT_FALSE(replay->read(after));
}

TEST_F(CaptureSourceTest, UnwritableRecordingFolderKeepsTheSourceAndSaysSo) {
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // rights the test runs with.
    const std::string blocker = m_folder.file("a-file");
    std::ofstream(blocker) << "x";
    std::ostringstream err;
    auto source = recordFrames(listSource(m_scenes), blocker + "/rec", err);
    ASSERT_NE(source, nullptr);
    EXPECT_NE(err.str().find("not recording"), std::string::npos) << err.str();
    cv::Mat frame;
    EXPECT_TRUE(source->read(frame));
    EXPECT_TRUE(sameBytes(frame, m_scenes[0]));
}

TEST_F(CaptureSourceTest, RecordingANullSourceIsNull) {
    std::ostringstream err;
    // Null passes through, so the result of a failed open can be wrapped first and checked
    // afterwards.
    EXPECT_EQ(recordFrames(nullptr, m_folder.path(), err), nullptr);
}

// A recorded camera that has not opened yet must not read as one that has.
TEST_F(CaptureSourceTest, RecordingPassesOnWhetherTheCameraOpened) {
    for (bool opened : {false, true}) {
        auto script = std::make_shared<SourceScript>();
        script->cameraOpened = opened;
        std::ostringstream err;
        auto recorder =
            recordFrames(scriptedSource(script, ScriptedSource::Kind::Live), m_folder.path(), err);
        ASSERT_NE(recorder, nullptr);
        EXPECT_EQ(recorder->cameraOpened(), opened);
    }
}

}  // namespace
