// The real viewer on live GStreamer pipelines: paced frames of a viewer's
// glasses, a pipeline that ends, a camera that goes away and comes back, and
// one that hangs in a grab. Timing is judged as ratios within one run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"
#include "tests/support/viewer_texts.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;
using Stats = std::map<std::string, double>;

constexpr int kFrames = 16;  // the patches stay inside the frame that long
constexpr unsigned kSeed = 8080u;
constexpr float kCalibrated = 0.5f;
constexpr auto kStartTimeout = 60s;  // software GL on a busy machine
constexpr auto kStatsTimeout = 60s;
constexpr auto kExitTimeout = 20s;
// Quitting must take under a second; the margin covers starting xdotool and
// a loaded machine, so a failure means the viewer really waited.
constexpr auto kQuitAtOnce = 1000ms;
constexpr auto kQuitMargin = 500ms;
using viewer_text::kPaused;
using viewer_text::kResumed;
using viewer_text::kTitle;

// The glasses frames at a frame rate, as a webcam would pace them.
std::string glassesPipeline(const std::string& folder, const std::string& framerate) {
    return "multifilesrc location=" + folder +
           "/frame%04d.png loop=true caps=image/png,framerate=" + framerate +
           " ! pngdec ! videoconvert ! video/x-raw,format=BGR ! identity sync=true ! appsink "
           "max-buffers=1 drop=true";
}

ChildProcess::Env liveEnv(const std::string& pipeline) {
    return {{"ANAGLYPH_CAPTURE", pipeline},
            {"ANAGLYPH_STATS", "1"},
            {"ANAGLYPH_CAPTURE_LOOP", ""},
            {"ANAGLYPH_RECORD", ""}};
}

int count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Every complete "stats:" line, as numbers ("-" for none becomes -1).
std::vector<Stats> statsLines(const std::string& text) {
    std::vector<Stats> lines;
    std::istringstream in(text);
    std::string line;
    std::size_t consumed = 0;
    while (std::getline(in, line)) {
        consumed += line.size() + 1;
        if (consumed > text.size() || line.rfind("stats: ", 0) != 0) continue;
        Stats stats;
        std::istringstream words(line.substr(7));
        std::string word;
        while (words >> word) {
            const auto eq = word.find('=');
            const std::string value = word.substr(eq + 1);
            stats[word.substr(0, eq)] = value == "-" ? -1.0 : std::stod(value);
        }
        lines.push_back(stats);
    }
    return lines;
}

std::string describe(const Stats& stats) {
    std::ostringstream out;
    for (const auto& [key, value] : stats) out << key << "=" << value << " ";
    return out.str();
}

// The viewer on a private X server; quits it with a key or a close and
// returns how long that took.
class LiveCameraE2E : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_display.ok()) << "Xvfb did not start";
        m_folder = makeTempFolder("anaglyph-live-");
        ASSERT_FALSE(m_folder.empty());
        m_frames = makeGlassesSequence(kFrames, kSeed);
        ASSERT_TRUE(writeSequence(m_frames, m_folder, "frame%04d.png"));
    }
    void TearDown() override {
        removeFolder(m_folder);
        removeFolder(m_folder + "-away");
    }

    // Sends the key ("close" closes the window instead); the time to the exit.
    std::chrono::milliseconds quit(ChildProcess& viewer, const std::string& how) {
        const auto window = waitForWindow(kTitle, kStartTimeout);
        EXPECT_TRUE(window) << "no window";
        if (!window) return kExitTimeout;
        const auto begin = std::chrono::steady_clock::now();
        const bool sent = how == "close" ? closeWindow(*window) : sendKey(*window, how);
        EXPECT_TRUE(sent) << how;
        EXPECT_TRUE(viewer.waitExit(kExitTimeout)) << how << " did not end the viewer";
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - begin);
        EXPECT_EQ(viewer.exitStatus(), 0) << viewer.stderrText().substr(0, 2000);
        return took;
    }

    // Waits until the viewer has written `lines` stats lines.
    std::vector<Stats> waitForStats(ChildProcess& viewer, std::size_t lines) {
        const auto deadline = std::chrono::steady_clock::now() + kStatsTimeout;
        std::vector<Stats> seen;
        while (viewer.running() && std::chrono::steady_clock::now() < deadline) {
            seen = statsLines(viewer.stdoutText());
            if (seen.size() >= lines) break;
            std::this_thread::sleep_for(100ms);
        }
        return seen;
    }

    // The frame index each distinct printed offset pair shows: the one frame
    // whose painted patches the two boxes hold; -1 for a pair that is no
    // frame of the sequence, or that could be more than one.
    std::vector<int> framesShown(const std::string& text) {
        std::vector<int> shown;
        for (const OffsetPair& pair :
             withoutUntrackedStart(distinctPairs(parseOffsetPairs(text)))) {
            int index = -1;
            for (int i = 0; i < kFrames; ++i) {
                if (!offsetsOnPatches(pair, m_frames[i], kCalibrated)) continue;
                index = index < 0 ? i : kFrames;
            }
            shown.push_back(index < kFrames ? index : -1);
        }
        return shown;
    }

    PrivateDisplay m_display;
    std::string m_folder;
    std::vector<GlassesFrame> m_frames;
};

struct Rate {
    const char* name;
    const char* framerate;  // as GStreamer caps give it
    double fps;
};

class LivePipeline : public LiveCameraE2E, public testing::WithParamInterface<Rate> {};

TEST_P(LivePipeline, FollowsTheNewestFrameWithoutStallingTheViewer) {
    const Rate& rate = GetParam();
    const double periodMs = 1000.0 / rate.fps;
    ChildProcess viewer(ANAGLYPH_BINARY, {}, liveEnv(glassesPipeline(m_folder, rate.framerate)));
    // The first window holds the start; the second is judged.
    const std::vector<Stats> lines = waitForStats(viewer, 2);
    const auto quitTook = quit(viewer, "q");
    ASSERT_GE(lines.size(), 2u) << "stderr:\n" << viewer.stderrText();
    const Stats& s = lines[1];
    SCOPED_TRACE(describe(s));
    std::cout << rate.name << ": " << describe(s) << "quit " << quitTook.count() << " ms\n";

    // Paced as asked, so the age bound below means something.
    EXPECT_NEAR(s.at("camera_fps"), rate.fps, rate.fps * 0.2);
    ASSERT_GT(s.at("polls"), 0);
    // A poll that waited for the camera would wait until its next frame: half
    // a period at the median, up to a whole one. The bounds stay far below
    // that and far above what tracking and the upload cost.
    EXPECT_LT(s.at("poll_max_ms"), periodMs / 3) << "the poll waited for the camera";
    EXPECT_GE(s.at("age_max_ms"), 0.0);
    EXPECT_LE(s.at("age_max_ms"), periodMs + 10) << "an old frame was analysed";
    ASSERT_GT(s.at("frame_other_p50_ms"), 0);
    EXPECT_LE(s.at("frame_poll_p50_ms") - s.at("frame_other_p50_ms"), periodMs / 4)
        << "polling frames stall the viewer";
    EXPECT_LT(quitTook, kQuitAtOnce + kQuitMargin);

    // The offsets follow the lenses: every pair printed is one of the frames,
    // and they run forward through the looping sequence.
    const std::vector<int> shown = framesShown(viewer.stdoutText());
    ASSERT_GE(shown.size(), 8u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ASSERT_GE(shown[i], 0) << "pair " << i << " is no frame of the sequence";
        if (i == 0) continue;
        const int step = (shown[i] - shown[i - 1] + kFrames) % kFrames;
        EXPECT_GE(step, 1) << "pair " << i;
        EXPECT_LT(step, kFrames / 2) << "pair " << i << " went back";
    }
    EXPECT_EQ(viewer.stderrText().find("tracking paused"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rates, LivePipeline,
                         testing::Values(Rate{"Fps30", "30/1", 30.0}, Rate{"Fps7_5", "15/2", 7.5}),
                         [](const testing::TestParamInfo<Rate>& info) { return info.param.name; });

// A live source that ends after two seconds is opened again at once: the
// frames keep coming, and a gap that short is not an outage.
TEST_F(LiveCameraE2E, PipelineThatEndsComesBackWithoutAPause) {
    ChildProcess viewer(ANAGLYPH_BINARY, {},
                        liveEnv("videotestsrc is-live=true num-buffers=60 ! "
                                "video/x-raw,width=320,height=240,framerate=30/1 ! videoconvert ! "
                                "video/x-raw,format=BGR ! appsink max-buffers=1 drop=true"));
    const std::vector<Stats> lines = waitForStats(viewer, 2);
    quit(viewer, "q");
    ASSERT_GE(lines.size(), 2u) << viewer.stderrText();
    // 5 s is two and a half runs of the pipeline: without the reopen it would be at most 12.
    EXPECT_GT(lines[1].at("camera_fps"), 20.0) << describe(lines[1]);
    EXPECT_EQ(viewer.stderrText().find("tracking paused"), std::string::npos)
        << viewer.stderrText();
}

// The frames' folder taken away and put back: a webcam unplugged and plugged
// in again. One line each way, tracking again afterwards, and quitting while
// it is away is immediate.
TEST_F(LiveCameraE2E, UnpluggedCameraPausesResumesAndQuitsAtOnce) {
    ChildProcess viewer(ANAGLYPH_BINARY, {}, liveEnv(glassesPipeline(m_folder, "30/1")));
    auto trackedFrames = [&] { return framesShown(viewer.stdoutText()).size(); };
    const auto deadline = std::chrono::steady_clock::now() + kStatsTimeout;
    while (viewer.running() && trackedFrames() < 5 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_GE(trackedFrames(), 5u) << viewer.stderrText();

    const std::string away = m_folder + "-away";
    ASSERT_EQ(std::rename(m_folder.c_str(), away.c_str()), 0);
    auto waitForError = [&](const char* line) {
        const auto until = std::chrono::steady_clock::now() + kStatsTimeout;
        while (viewer.running() && viewer.stderrText().find(line) == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(50ms);
        }
        return viewer.stderrText().find(line) != std::string::npos;
    };
    ASSERT_TRUE(waitForError(kPaused)) << viewer.stderrText();
    std::this_thread::sleep_for(2500ms);  // a few reopens that fail
    EXPECT_EQ(count(viewer.stderrText(), kPaused), 1);
    const std::size_t trackedBefore = trackedFrames();

    ASSERT_EQ(std::rename(away.c_str(), m_folder.c_str()), 0);
    ASSERT_TRUE(waitForError(kResumed)) << viewer.stderrText();
    const auto more = std::chrono::steady_clock::now() + kStatsTimeout;
    while (viewer.running() && trackedFrames() < trackedBefore + 5 &&
           std::chrono::steady_clock::now() < more) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GE(trackedFrames(), trackedBefore + 5) << "tracking did not go on";
    EXPECT_EQ(count(viewer.stderrText(), kPaused), 1);
    EXPECT_EQ(count(viewer.stderrText(), kResumed), 1);
    for (int index : framesShown(viewer.stdoutText())) EXPECT_GE(index, 0);

    // Away again, and quit during the outage.
    ASSERT_EQ(std::rename(m_folder.c_str(), away.c_str()), 0);
    const auto pausedAgain = std::chrono::steady_clock::now() + kStatsTimeout;
    while (viewer.running() && count(viewer.stderrText(), kPaused) < 2 &&
           std::chrono::steady_clock::now() < pausedAgain) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(count(viewer.stderrText(), kPaused), 2);
    EXPECT_LT(quit(viewer, "Escape"), kQuitAtOnce + kQuitMargin);
}

// One frame, then the next one held back for a minute by its timestamp: the
// capture thread sits in a grab that does not return. Every way to quit
// still ends the viewer at once, with status 0.
class HungGrab : public LiveCameraE2E, public testing::WithParamInterface<const char*> {};

TEST_P(HungGrab, QuittingDoesNotWaitForTheCamera) {
    ChildProcess viewer(ANAGLYPH_BINARY, {}, liveEnv(glassesPipeline(m_folder, "1/60")));
    const auto deadline = std::chrono::steady_clock::now() + kStatsTimeout;
    while (viewer.running() && viewer.stderrText().find(kPaused) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(viewer.stderrText().find(kPaused), std::string::npos) << viewer.stderrText();
    EXPECT_EQ(framesShown(viewer.stdoutText()).size(), 1u) << "one frame, then the hang";
    const auto took = quit(viewer, GetParam());
    std::cout << GetParam() << " during a hung grab: " << took.count() << " ms\n";
    EXPECT_LT(took, kQuitAtOnce + kQuitMargin) << took.count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Ways, HungGrab, testing::Values("q", "Escape", "close"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
