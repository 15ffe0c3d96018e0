// Connecting the tracker to the capture the environment names: nothing to open, a replay
// recorded as it came, and a recording folder that cannot be written.
#include "realcamera/capture/init_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>

#include "realcamera/capture/capture_source.h"
#include "realcamera/real_camera.h"
#include "tests/realcamera/capture/capture_test_folder.h"

namespace {

// Each test gets a fresh folder of four small numbered PNGs, points initCapture at a source
// through the environment or a CaptureSettings, and then pulls frames with nextFrame. The camera's
// two output streams go into string streams, so a test can compare the messages, or their absence,
// exactly. The environment is shared by the whole process, so the destructor clears both
// variables, even after a failed ASSERT; otherwise one test's source or recording would carry over
// into the next.
class InitCaptureTest : public ::testing::Test {
  protected:
    InitCaptureTest() {
        m_camera.m_out = &m_out;
        m_camera.m_err = &m_err;
        for (size_t i = 0; i < m_scenes.size(); ++i) {
            char name[32];
            // Numbers from 0 with three digits, in000.png to in003.png, to match the pattern
            // sequence() returns. PNG is lossless, which the sameBytes checks rely on.
            std::snprintf(name, sizeof name, "in%03zu.png", i);
            cv::imwrite(m_folder.file(name), m_scenes[i]);
        }
    }
    ~InitCaptureTest() override {
        ::unsetenv("ANAGLYPH_CAPTURE");
        ::unsetenv("ANAGLYPH_RECORD");
    }
    std::string sequence() const { return m_folder.file("in%03d.png"); }

    TempFolder m_folder;
    const std::vector<cv::Mat> m_scenes = makeScenes(4, cv::Size(120, 90), 23);
    RealCamera m_camera;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(InitCaptureTest, NothingToOpenLeavesTheTrackerWithoutCapture) {
    ::setenv("ANAGLYPH_CAPTURE", m_folder.file("absent.mp4").c_str(), 1);
    initCapture(m_camera, 0);
    EXPECT_FALSE(m_camera.hasCapture());
    EXPECT_EQ(m_err.str(), "Could not initialize capturing...\n");
    m_camera.nextFrame();
    // m_err accumulates, so the text expected here starts with the message initCapture already
    // left.
    EXPECT_EQ(m_err.str(), "Could not initialize capturing...\nno capture in nextframe");
}

TEST_F(InitCaptureTest, ReplayFeedsTheTrackerAndRecordingKeepsWhatCame) {
    const std::string take = m_folder.file("take");
    ::setenv("ANAGLYPH_CAPTURE", sequence().c_str(), 1);
    ::setenv("ANAGLYPH_RECORD", take.c_str(), 1);
    initCapture(m_camera, 0);
    ASSERT_TRUE(m_camera.hasCapture());
    m_camera.nextFrame();
    // Getting scene 0 here shows that initCapture used up no frame before the first nextFrame.
    EXPECT_TRUE(sameBytes(m_camera.m_frame, m_scenes[0]));
    m_camera.killBackground();  // the blanking of later frames must not reach the recording
    for (size_t i = 1; i < m_scenes.size(); ++i) m_camera.nextFrame();
    EXPECT_EQ(m_err.str(), "");

    // m_camera is still alive with its capture, so the recorded frames must be readable before
    // anything is torn down.
    auto replay = openCaptureLocation(recordingPattern(take));
    ASSERT_NE(replay, nullptr);
    for (size_t i = 0; i < m_scenes.size(); ++i) {
        cv::Mat frame;
        ASSERT_TRUE(replay->read(frame));
        EXPECT_TRUE(sameBytes(frame, m_scenes[i])) << "frame " << i;
    }
}

TEST_F(InitCaptureTest, RecordingThatCannotBeWrittenStillTracks) {
    const std::string blocker = m_folder.file("plain-file");
    // The temporary stream closes at the end of this statement. With a plain file as its parent,
    // the take folder cannot be created, whatever the user's permissions.
    std::ofstream(blocker) << "x";
    ::setenv("ANAGLYPH_CAPTURE", sequence().c_str(), 1);
    ::setenv("ANAGLYPH_RECORD", (blocker + "/take").c_str(), 1);
    initCapture(m_camera, 0);
    ASSERT_TRUE(m_camera.hasCapture());
    EXPECT_NE(m_err.str().find("not recording"), std::string::npos) << m_err.str();
    m_camera.nextFrame();
    EXPECT_TRUE(sameBytes(m_camera.m_frame, m_scenes[0]));
}

// The camera size is asked of a device only: a sequence of another size is
// read as it is, and nothing is said about it.
TEST_F(InitCaptureTest, SequenceKeepsItsOwnSizeWithoutAWord) {
    CaptureSettings settings;
    settings.location = sequence();
    // Differs from the 120x90 scenes, so a resize would show in the size check below.
    settings.cameraSize = {640, 480};
    initCapture(m_camera, 0, settings);
    ASSERT_TRUE(m_camera.hasCapture());
    for (size_t i = 0; i < m_scenes.size(); ++i) {
        ASSERT_TRUE(m_camera.nextFrame());
        EXPECT_EQ(m_camera.m_frame.size(), m_scenes[i].size());
    }
    EXPECT_EQ(m_err.str(), "");
}

}  // namespace
