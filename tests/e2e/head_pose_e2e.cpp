// Head pose over UDP end to end, on the loopback address only. A viewer
// replaying a still pair of painted lenses sends the head's pose (a mirrored
// camera's flipped picture with --mirror gives the same), and zeros once
// calibrated there; a viewer receiving poses relays what it turned them into,
// counts bad datagrams, says when the sender stops and starts again, and
// stays current through a flood.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <regex>
#include <thread>

#include "tests/support/painted_head.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"
#include "tests/support/udp_port.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr double kScreenWidthMm = 400.0;
constexpr double kScreenHeightMm = 300.0;

std::string screenMm() {
    return std::to_string(kScreenWidthMm) + "x" + std::to_string(kScreenHeightMm);
}

class HeadPoseE2E : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        ASSERT_TRUE(port.ok());
        m_folder = makeTempFolder("anaglyph-head-pose-");
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override { removeFolder(m_folder); }

    void writeFrames(const cv::Mat& frame) {
        for (int i = 0; i < 2; ++i) {
            cv::imwrite(m_folder + "/frame000" + std::to_string(i) + ".png", frame);
        }
    }
    std::vector<std::string> senderArgs(bool mirror) {
        std::vector<std::string> args{"--capture",   m_folder + "/frame%04d.png",
                                      "--loop",      "--still",
                                      "--poll-ms",   "0",
                                      "--tracker",   "glasses",
                                      "--screen-mm", screenMm(),
                                      "--send-pose", "127.0.0.1:" + std::to_string(port.port())};
        if (mirror) args.push_back("--mirror");
        return args;
    }
    PrivateDisplay display;
    UdpPort port;
    std::string m_folder;
};

TEST_F(HeadPoseE2E, AStillHeadIsSentAndZeroOnceCalibrated) {
    const SixDoubles expected = paintedPose(kScreenHeightMm);
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored picture, --mirror" : "as painted");
        cv::Mat frame = paintedLensFrame();
        if (mirror) cv::flip(frame, frame, 1);
        writeFrames(frame);
        ChildProcess viewer(ANAGLYPH_BINARY, senderArgs(mirror));
        const auto window = waitForWindow("OpenGL - Anaglyph", 30s);
        ASSERT_TRUE(window.has_value()) << viewer.stderrText();
        expectPose(newestTrackedPose(port, viewer), expected, kPaintedCmTolerance,
                   kPaintedDepthTolerance);

        ASSERT_TRUE(sendKey(*window, "c"));
        // Calibrated where it is, the head sends zeros from then on.
        bool zeros = false;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!zeros && std::chrono::steady_clock::now() < deadline) {
            const std::vector<SixDoubles> poses = port.receiveFor(200ms);
            zeros = !poses.empty() && isZero(poses.back());
        }
        EXPECT_TRUE(zeros) << viewer.stderrText();
        viewer.terminate();
    }
}

// The dropped counts of every stats line so far, added up.
long droppedSoFar(const std::string& out) {
    static const std::regex dropped(R"(stats: .* pose_dropped=(\d+))");
    long total = 0;
    for (std::sregex_iterator it(out.begin(), out.end(), dropped), end; it != end; ++it) {
        total += std::stol((*it)[1].str());
    }
    return total;
}

class RelayE2E : public HeadPoseE2E {
  protected:
    void SetUp() override {
        HeadPoseE2E::SetUp();
        m_viewerPort = freeUdpPort();
        ASSERT_NE(m_viewerPort, 0);
    }
    // A viewer that receives on its own port and sends what it made of each
    // pose back to the test's port.
    std::unique_ptr<ChildProcess> startRelay() {
        return std::make_unique<ChildProcess>(
            ANAGLYPH_BINARY,
            std::vector<std::string>{"--receive-pose", "127.0.0.1:" + std::to_string(m_viewerPort),
                                     "--send-pose", std::to_string(port.port()), "--stats",
                                     "--still", "--screen-mm", screenMm()});
    }
    // Sends pose until the relay answers; the answers.
    std::vector<SixDoubles> relayed(const SixDoubles& pose, std::chrono::milliseconds wait) {
        std::vector<SixDoubles> all;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            port.send(m_viewerPort, pose);
            const std::vector<SixDoubles> got = port.receiveFor(30ms);
            all.insert(all.end(), got.begin(), got.end());
            if (all.size() >= 5) break;
        }
        return all;
    }
    int m_viewerPort = 0;
};

TEST_F(RelayE2E, ReceivedPosesComeBackBadOnesAreCountedAndAStopIsSaid) {
    auto viewer = startRelay();
    ASSERT_TRUE(waitForWindow("OpenGL - Anaglyph", 30s).has_value()) << viewer->stderrText();
    // Through the lens boxes and the tracked eyes and back: x, y, z and roll
    // as sent (yaw and pitch are not measured, so 0).
    const SixDoubles poses[] = {{{0, 0, 0, 0, 0, 0}},
                                {{12.5, -4.0, 20.0, 30.0, -10.0, 0.0}},
                                {{-25.0, 10.0, -15.0, 0.0, 0.0, 22.0}},
                                {{8.0, 3.0, 120.0, 0.0, 0.0, -40.0}}};
    for (const SixDoubles& pose : poses) {
        const std::vector<SixDoubles> back = relayed(pose, 20s);
        ASSERT_FALSE(back.empty()) << viewer->stderrText();
        const SixDoubles expected{{pose.v[0], pose.v[1], pose.v[2], 0.0, 0.0, pose.v[5]}};
        expectPose(back.back(), expected, 0.02, 0.1);
    }

    // The poses sent while waiting for an answer may still be on their way
    // back on a busy machine: take them all, until the viewer has been quiet
    // for a while, so what comes back from here on answers what follows.
    const auto quietBy = std::chrono::steady_clock::now() + 20s;
    while (!port.receiveFor(500ms).empty() && std::chrono::steady_clock::now() < quietBy) {
    }

    // Bad datagrams: short, long, NaN, infinite, beyond 300 cm and 180 degrees.
    const double nan = std::nan("");
    const SixDoubles bad[] = {{{nan, 0, 0, 0, 0, 0}},
                              {{0, 0, HUGE_VAL, 0, 0, 0}},
                              {{301, 0, 0, 0, 0, 0}},
                              {{0, 0, 0, 0, 0, -181}}};
    for (const SixDoubles& pose : bad) port.send(m_viewerPort, pose);
    const std::uint8_t shortOne[47] = {}, longOne[49] = {};
    port.sendBytes(m_viewerPort, shortOne, sizeof shortOne);
    port.sendBytes(m_viewerPort, longOne, sizeof longOne);
    constexpr long kBad = 6;
    // Nothing good was sent since: nothing is relayed, and the next stats line
    // (every 5 s) counts the six. Over a second without a good pose is a stop.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (droppedSoFar(viewer->stdoutText()) < kBad &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(droppedSoFar(viewer->stdoutText()), kBad) << viewer->stdoutText();
    EXPECT_EQ(port.receiveFor(100ms).size(), 0u);
    std::this_thread::sleep_for(300ms);  // the stop line is due a second after the last pose
    ASSERT_FALSE(relayed(poses[1], 20s).empty());
    std::this_thread::sleep_for(500ms);
    viewer->terminate();
    const std::string err = viewer->stderrText();
    const auto count = [&](const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = err.find(line); at != std::string::npos;
             at = err.find(line, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("Camera delivered no frame; tracking paused\n"), 1u) << err;
    EXPECT_EQ(count("Camera frames again; tracking resumed\n"), 1u) << err;
    EXPECT_LT(err.find("tracking paused"), err.find("tracking resumed")) << err;
    EXPECT_EQ(droppedSoFar(viewer->stdoutText()), kBad);
}

TEST_F(RelayE2E, AFloodLeavesTheViewerDrawingAndOnTheNewestPose) {
    auto viewer = startRelay();
    ASSERT_TRUE(waitForWindow("OpenGL - Anaglyph", 30s).has_value()) << viewer->stderrText();
    ASSERT_FALSE(relayed({{0, 0, 0, 0, 0, 0}}, 20s).empty()) << viewer->stderrText();
    (void)port.receiveFor(100ms);

    // 100 000 poses in one burst, x rising by 1 mm each hundred.
    constexpr int kFlood = 100000;
    std::atomic<bool> sent{false};
    std::thread flood([&] {
        UdpPort sender;
        for (int i = 0; i < kFlood; ++i) {
            sender.send(m_viewerPort, {{(i / 100) * 0.1, 5.0, 0.0, 0.0, 0.0, 0.0}});
        }
        sent = true;
    });
    std::vector<SixDoubles> during;
    while (!sent) {
        const std::vector<SixDoubles> got = port.receiveFor(20ms);
        during.insert(during.end(), got.begin(), got.end());
    }
    flood.join();
    const std::vector<SixDoubles> after = port.receiveFor(300ms);
    during.insert(during.end(), after.begin(), after.end());
    // The viewer kept drawing: it relayed poses of the flood as they came,
    // moving on with it and never back to an older one.
    ASSERT_GE(during.size(), 3u) << viewer->stderrText();
    EXPECT_GT(during.back().v[0], during.front().v[0]);
    for (std::size_t i = 1; i < during.size(); ++i) {
        EXPECT_GE(during[i].v[0], during[i - 1].v[0] - 0.02) << i;
    }

    // The newest wins: 50 poses queue while the viewer is stopped; the first
    // frame after it goes on shows the last of them.
    ASSERT_EQ(kill(viewer->pid(), SIGSTOP), 0);
    std::this_thread::sleep_for(100ms);
    (void)port.receiveFor(50ms);
    for (int i = 0; i < 50; ++i)
        port.send(m_viewerPort, {{-40.0 + 0.5 * i, -20.0, 30.0, 0, 0, 10.0}});
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(kill(viewer->pid(), SIGCONT), 0);
    const std::vector<SixDoubles> back = port.receiveFor(2s);
    ASSERT_FALSE(back.empty()) << viewer->stderrText();
    expectPose(back.front(), {{-15.5, -20.0, 30.0, 0, 0, 10.0}}, 0.02, 0.1);
    EXPECT_EQ(back.size(), 1u);
    EXPECT_TRUE(viewer->running());
    EXPECT_EQ(droppedSoFar(viewer->stdoutText()), 0);
    viewer->terminate();
}

TEST_F(HeadPoseE2E, APortInUseIsOneLineAndTheViewerGoesOn) {
    const std::string at = "127.0.0.1:" + std::to_string(port.port());  // the test holds it
    ChildProcess viewer(ANAGLYPH_BINARY, {"--receive-pose", at, "--still"});
    ASSERT_TRUE(waitForWindow("OpenGL - Anaglyph", 30s).has_value()) << viewer.stderrText();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(viewer.running());
    // That line alone: no webcam is opened in its place, and nothing polls one.
    EXPECT_EQ(viewer.stderrText(),
              "Cannot receive the head pose: " + at + ": Address already in use\n");
    viewer.terminate();
}

}  // namespace
