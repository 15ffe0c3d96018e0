// --remember in the real viewer: a run keeps its calibration and window in
// the state file, the next run opens at that size and place, a damaged file
// is one warning and kept aside, learned lens colours outlive a run, and
// without --remember nothing is touched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/home/remembered_state.h"
#include "tests/support/model_files.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;  // software GL on a busy machine
const char* const kTitle = "OpenGL - Anaglyph";

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RememberE2E : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        stateHome = scratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        statePath = stateHome + "/anaglyph/state";
    }
    // One run: started with args, window checked, keys typed, 'q' to end.
    X11Window run(const std::vector<std::string>& args, const std::vector<std::string>& keys,
                  std::string* err = nullptr) {
        ChildProcess viewer(ANAGLYPH_BINARY, args,
                            {{"ANAGLYPH_CAPTURE", "/nonexistent"},
                             {"XDG_STATE_HOME", stateHome},
                             {"XDG_CONFIG_HOME", stateHome + "/config"}});
        const auto window = waitForWindow(kTitle, kStartTimeout);
        EXPECT_TRUE(window) << viewer.stderrText();
        if (!window) return {};
        for (const std::string& key : keys) EXPECT_TRUE(sendKey(*window, key));
        EXPECT_TRUE(sendKey(*window, "q"));
        EXPECT_TRUE(viewer.waitExit(20s));
        EXPECT_EQ(viewer.exitStatus(), 0) << viewer.stderrText();
        if (err != nullptr) *err = viewer.stderrText();
        return *window;
    }
    PrivateDisplay display;
    std::string stateHome;
    std::string statePath;
};

TEST_F(RememberE2E, TheNextRunOpensWhereTheLastEnded) {
    const X11Window first = run({"--remember", "-geometry", "640x400+30+40"}, {"c"});
    EXPECT_EQ(first.width, 640);
    const StateRead kept = parseStateText(contents(statePath));
    ASSERT_TRUE(kept.ok) << kept.error << "\n" << contents(statePath);
    EXPECT_TRUE(kept.state.hasWindow);
    EXPECT_EQ(kept.state.windowX, 30);
    EXPECT_EQ(kept.state.windowY, 40);
    EXPECT_EQ(kept.state.windowWidth, 640);
    EXPECT_EQ(kept.state.windowHeight, 400);
    // No lens was ever found: 'c' took the empty boxes as the rest.
    EXPECT_TRUE(kept.state.calibCyan == TrackBox{});
    EXPECT_TRUE(kept.state.calibRed == TrackBox{});

    const X11Window second = run({"--remember"}, {});
    EXPECT_EQ(second.width, 640);
    EXPECT_EQ(second.height, 400);
    // Its exit wrote the place it opened at: the remembered one.
    const StateRead again = parseStateText(contents(statePath));
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.state.windowX, 30);
    EXPECT_EQ(again.state.windowY, 40);
    EXPECT_TRUE(again.state.calibCyan == TrackBox{});

    // Without --remember: the usual window, and the file is left as it was.
    const std::string before = contents(statePath);
    const X11Window plain = run({}, {"c"});
    EXPECT_EQ(plain.width, 1024);
    EXPECT_EQ(plain.height, 576);
    EXPECT_EQ(contents(statePath), before);
}

TEST_F(RememberE2E, ADamagedStateIsOneWarningAndTheViewerRuns) {
    std::filesystem::create_directories(stateHome + "/anaglyph");
    const std::string damaged = "version = 1\nwindow = 1 2\n";
    writeTextFile(statePath, damaged);

    std::string err;
    const X11Window plain = run({}, {}, &err);
    EXPECT_EQ(err.find("remembered state"), std::string::npos) << "not read without --remember";
    EXPECT_EQ(contents(statePath), damaged);

    const X11Window window = run({"--remember"}, {}, &err);
    EXPECT_EQ(window.width, 1024);  // the defaults
    const std::size_t at = err.find("anaglyph: the remembered state " + statePath + " is damaged");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find("anaglyph: the remembered state", at + 1), std::string::npos)
        << "one warning: " << err;
    EXPECT_EQ(contents(statePath + ".bad"), damaged);
    // The exit wrote a good state in its place.
    EXPECT_TRUE(parseStateText(contents(statePath)).ok);
}

TEST_F(RememberE2E, LearnedLensColoursOutliveARun) {
    std::filesystem::create_directories(stateHome + "/anaglyph");
    RememberedState before;
    before.lensColours.cyan = colours::LensColour{-4, 9, 150, 80, 190};
    writeTextFile(statePath, stateText(before));

    // No camera: 'l' finds no pair and learns nothing, so the remembered
    // colour is what the exit writes back.
    std::string err;
    run({"--remember"}, {"l"}, &err);
    EXPECT_EQ(err.find("remembered state"), std::string::npos) << err;
    const std::string text = contents(statePath);
    EXPECT_NE(text.find("\nlens-colour-cyan = -4 9 150 80 190\nlens-colour-red = none learned\n"),
              std::string::npos)
        << text;
}

}  // namespace
