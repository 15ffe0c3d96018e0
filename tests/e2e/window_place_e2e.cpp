// Where the real viewer's window opens: a -geometry that is no geometry is a usage error, one
// larger than the screen opens at the screen's size, a remembered window off every monitor
// opens on one, and under a window manager the remembered place does not creep by the frame
// from run to run. Each with one line on standard error when the place is changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/home/remembered_state.h"
#include "tests/support/model_files.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/viewer_texts.h"
#include "tests/support/x11_window.h"

// Last: Xlib defines None, Success and more as macros that other headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;  // software GL on a busy machine
constexpr auto kExitTimeout = 20s;
constexpr const char* kWindowManager = "/usr/bin/openbox";

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether a window manager runs on the display: one that follows the desktop conventions
// names its check window on the root.
bool windowManagerRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success) {
            found = count == 1;
            XFree(data);
        }
    }
    XCloseDisplay(display);
    return found;
}

struct ViewerRun {
    X11Window window;
    std::string err;
    int status = -1;
};

class WindowPlaceE2E : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_display.ok()) << "Xvfb did not start";
        m_home = scratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_statePath = m_home + "/anaglyph/state";
    }
    ChildProcess::Env env() const {
        return {{"ANAGLYPH_CAPTURE", "/nonexistent"},
                {"XDG_STATE_HOME", m_home},
                {"XDG_CONFIG_HOME", m_home + "/config"}};
    }
    // One run to its window, then 'q'.
    ViewerRun run(const std::vector<std::string>& args) {
        ChildProcess viewer(ANAGLYPH_BINARY, args, env());
        ViewerRun result;
        const auto window = waitForWindow(viewer_text::kTitle, kStartTimeout);
        EXPECT_TRUE(window) << viewer.stderrText();
        if (!window) return result;
        result.window = *window;
        EXPECT_TRUE(sendKey(*window, "q"));
        EXPECT_TRUE(viewer.waitExit(kExitTimeout));
        result.status = viewer.exitStatus();
        result.err = viewer.stderrText();
        return result;
    }
    RememberedState remembered() {
        const StateRead read = parseStateText(contents(m_statePath));
        EXPECT_TRUE(read.ok) << read.error << "\n" << contents(m_statePath);
        EXPECT_TRUE(read.state.hasWindow);
        return read.state;
    }
    void rememberWindow(int x, int y, int width, int height) {
        std::filesystem::create_directories(m_home + "/anaglyph");
        RememberedState state;
        state.hasWindow = true;
        state.windowX = x;
        state.windowY = y;
        state.windowWidth = width;
        state.windowHeight = height;
        writeTextFile(m_statePath, stateText(state));
    }

    PrivateDisplay m_display;
    std::string m_home;
    std::string m_statePath;
};

TEST_F(WindowPlaceE2E, AGeometryThatIsNoGeometryIsAUsageError) {
    for (const char* bad : {"banana", "0x0", "640x0", "100x", "640x480+", "x480", "640x480+1+"}) {
        SCOPED_TRACE(bad);
        ChildProcess viewer(ANAGLYPH_BINARY, {"-geometry", bad}, env());
        ASSERT_TRUE(viewer.waitExit(kExitTimeout));
        EXPECT_EQ(viewer.exitStatus(), 2);
        const std::string err = viewer.stderrText();
        const std::string firstLine = err.substr(0, err.find('\n'));
        EXPECT_EQ(firstLine, std::string("anaglyph: -geometry ") + bad +
                                 ": not WIDTHxHEIGHT, +X+Y or both, with sizes from 1")
            << err;
    }
}

TEST_F(WindowPlaceE2E, AGeometryLargerThanTheScreenOpensAtTheScreensSize) {
    const cv::Size screen = screenSize();
    const ViewerRun huge = run({"-geometry", "32767x32767"});
    EXPECT_EQ(huge.status, 0) << huge.err;
    EXPECT_EQ(huge.window.width, screen.width);
    EXPECT_EQ(huge.window.height, screen.height);
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    EXPECT_NE(huge.err.find("-geometry 32767x32767 is larger than the monitor; the window opens "
                            "at " +
                            size + "\n"),
              std::string::npos)
        << huge.err;
}

TEST_F(WindowPlaceE2E, ARememberedWindowOffEveryMonitorOpensOnOne) {
    const cv::Size screen = screenSize();
    rememberWindow(5000, 3000, 640, 360);
    const ViewerRun back = run({"--remember"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.err.find("The remembered window 640x360+5000+3000 lies off every monitor"),
              std::string::npos)
        << back.err;
    // Its centre lay below and right of the one monitor: it opens in that monitor's corner,
    // and its exit remembers the place it had.
    const RememberedState state = remembered();
    EXPECT_EQ(state.windowX, screen.width - 640);
    EXPECT_EQ(state.windowY, screen.height - 360);
    EXPECT_EQ(state.windowWidth, 640);
    EXPECT_EQ(state.windowHeight, 360);
}

TEST_F(WindowPlaceE2E, UnderAWindowManagerTheRememberedPlaceDoesNotCreep) {
    if (access(kWindowManager, X_OK) != 0) GTEST_SKIP() << kWindowManager << " is not installed";
    ChildProcess manager(kWindowManager, {});
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!windowManagerRuns() && manager.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(windowManagerRuns()) << "the window manager did not start";

    // The frame's corner is where -geometry puts it; each run remembers the place it opened at.
    run({"--remember", "-geometry", "640x360+100+80"});
    for (int again = 0; again < 3; ++again) {
        SCOPED_TRACE("run " + std::to_string(again + 1));
        const RememberedState state = remembered();
        EXPECT_EQ(state.windowX, 100);
        EXPECT_EQ(state.windowY, 80);
        if (again < 2) run({"--remember"});
    }
}

}  // namespace
