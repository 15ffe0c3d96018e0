// Quitting while the capture thread is inside a grab that returns 50 to 300
// ms later, around the moment the source gives up waiting for it: every run
// ends with status 0 and all its output, and the thread never comes back into
// a camera library that the process end has torn down (the sanitizer builds
// stop the child at the first such touch; the plain build crashes on it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "realcamera/capture/live_source.h"
#include "realcamera/capture/process_quit.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kDelayVariable = "ANAGLYPH_TEST_GRAB_RETURNS_AFTER_MS";
constexpr int kRuns = 20;
constexpr int kFirstDelayMs = 50;
constexpr int kLastDelayMs = 300;
constexpr int kLines = 500;  // more than one stdio buffer
// How long the rest of the process end goes on after the library is gone:
// long enough for the late grab to return into it.
constexpr auto kTeardown = 300ms;
constexpr auto kChildLimit = 30s;

// Stands for OpenCV's and GStreamer's state: whole until its static
// destructor runs at std::exit, then gone.
struct CameraLibrary {
    std::vector<int>* state = new std::vector<int>(64, 1);
    ~CameraLibrary() {
        delete state;
        state = nullptr;
        std::this_thread::sleep_for(kTeardown);
    }
    void use() { ++(*state)[0]; }
};
CameraLibrary g_library;

// When the quit began; the grab that hangs returns `delay` after it.
struct Quit {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::chrono::steady_clock::time_point> at;
    bool grabHangs = false;
};

class LateGrabber : public Grabber {
  public:
    LateGrabber(Quit& quit, std::chrono::milliseconds delay) : m_quit(quit), m_delay(delay) {}
    ~LateGrabber() override { g_library.use(); }
    bool open() override {
        g_library.use();
        return true;
    }
    bool grab(cv::Mat& frame) override {
        g_library.use();
        if (m_grabs++ == 0) {
            frame = cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(1));
            return true;
        }
        std::unique_lock<std::mutex> lock(m_quit.mutex);
        m_quit.grabHangs = true;
        m_quit.changed.notify_all();
        m_quit.changed.wait(lock, [this] { return m_quit.at.has_value(); });
        const auto returnAt = *m_quit.at + m_delay;
        lock.unlock();
        std::this_thread::sleep_until(returnAt);
        g_library.use();
        return false;
    }
    void close() override { g_library.use(); }

  private:
    Quit& m_quit;
    std::chrono::milliseconds m_delay;
    int m_grabs = 0;
};

// The viewer's quit in small: output written and not flushed, the camera
// stopped, then the process ended the way App::quit ends it. Disabled, so a
// plain run leaves it out; ExitRace runs it in its children.
TEST(ExitRaceChild, DISABLED_QuitsWhileAGrabIsHeld) {
    const char* delay = std::getenv(kDelayVariable);
    if (delay == nullptr) GTEST_SKIP() << "run as a child of ExitRace";
    static Quit quit;  // outlives the capture thread on every path
    auto source = std::make_unique<LiveSource>(
        std::make_unique<LateGrabber>(quit, std::chrono::milliseconds(std::atoi(delay))));
    {
        std::unique_lock<std::mutex> lock(quit.mutex);
        ASSERT_TRUE(quit.changed.wait_for(lock, 10s, [] { return quit.grabHangs; }));
    }
    for (int i = 0; i < kLines; ++i) std::cout << "line " << i << "\n";
    std::printf("stdio after the lines\n");
    {
        std::lock_guard<std::mutex> lock(quit.mutex);
        quit.at = std::chrono::steady_clock::now();
        quit.changed.notify_all();
    }
    source.reset();
    quitProcess(0);
}

std::string thisProgram() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : "";
}

TEST(ExitRace, QuitWhileAGrabReturnsLateEndsCleanlyEveryTime) {
    const std::string program = thisProgram();
    ASSERT_FALSE(program.empty());
    std::vector<std::unique_ptr<ChildProcess>> runs;
    std::vector<int> delays;
    for (int run = 0; run < kRuns; ++run) {
        delays.push_back(kFirstDelayMs + run * (kLastDelayMs - kFirstDelayMs) / (kRuns - 1));
        runs.push_back(std::make_unique<ChildProcess>(
            program,
            std::vector<std::string>{"--gtest_also_run_disabled_tests",
                                     "--gtest_filter=ExitRaceChild.*"},
            ChildProcess::Env{{kDelayVariable, std::to_string(delays.back())}}));
    }
    for (int run = 0; run < kRuns; ++run) {
        ChildProcess& child = *runs[run];
        SCOPED_TRACE("grab returns " + std::to_string(delays[run]) + " ms after the quit");
        ASSERT_TRUE(child.waitExit(kChildLimit));
        const std::string out = child.stdoutText();
        const std::string err = child.stderrText();
        EXPECT_EQ(child.exitStatus(), 0) << err.substr(0, 3000);
        EXPECT_NE(out.find("line 0\n"), std::string::npos);
        EXPECT_NE(out.find("line " + std::to_string(kLines - 1) + "\n"), std::string::npos);
        EXPECT_NE(out.find("stdio after the lines\n"), std::string::npos);
        EXPECT_EQ(out.find("[  SKIPPED ]"), std::string::npos) << "the child did not run";
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err.substr(0, 3000);
    }
}

}  // namespace
