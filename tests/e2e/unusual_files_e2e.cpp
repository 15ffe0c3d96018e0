// FIFOs where the settings file and the remembered state belong, through the
// real binary: the settings file is refused at once, before any window; the
// state is left alone with one warning and the viewer runs, remembering
// nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/model_files.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

// Guards against a start that hangs on the FIFO; a refused one ends at once.
constexpr auto kExitGuard = 20s;
constexpr auto kStartTimeout = 60s;  // software GL on a busy machine

TEST(UnusualFilesE2E, AFifoAsTheSettingsFileEndsTheStartAtOnce) {
    const std::string folder = scratchFolder("fifo_settings_e2e");
    std::filesystem::create_directories(folder + "/anaglyph");
    const std::string fifo = folder + "/anaglyph/anaglyph.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No X display at all: the start must end before it would need one.
    ChildProcess viewer(ANAGLYPH_BINARY, {}, {{"XDG_CONFIG_HOME", folder}, {"DISPLAY", ":none"}});
    ASSERT_TRUE(viewer.waitExit(kExitGuard)) << "the start waits on the FIFO";
    EXPECT_EQ(viewer.exitStatus(), 2);
    EXPECT_EQ(viewer.stderrText(),
              "anaglyph: cannot read settings file " + fifo + ": not a regular file\n");
    EXPECT_EQ(viewer.stdoutText(), "");
}

TEST(UnusualFilesE2E, AFifoAsTheStateIsLeftAndNothingIsRemembered) {
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    const std::string stateHome = scratchFolder("fifo_state_e2e");
    std::filesystem::create_directories(stateHome + "/anaglyph");
    const std::string fifo = stateHome + "/anaglyph/state";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ChildProcess viewer(ANAGLYPH_BINARY, {"--remember"},
                        {{"ANAGLYPH_CAPTURE", "/nonexistent"},
                         {"XDG_STATE_HOME", stateHome},
                         {"XDG_CONFIG_HOME", stateHome + "/config"}});
    const auto window = waitForWindow("OpenGL - Anaglyph", kStartTimeout);
    ASSERT_TRUE(window) << viewer.stderrText();
    EXPECT_TRUE(sendKey(*window, "c"));  // a calibration writes the state, when remembering
    EXPECT_TRUE(sendKey(*window, "q"));
    ASSERT_TRUE(viewer.waitExit(kExitGuard)) << viewer.stderrText();
    EXPECT_EQ(viewer.exitStatus(), 0) << viewer.stderrText();
    const std::string err = viewer.stderrText();
    EXPECT_NE(err.find("anaglyph: cannot read the remembered state " + fifo +
                       " (not a regular file); nothing is remembered this run\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("cannot remember the state"), std::string::npos) << "no write was tried";
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO stays where it is";
    EXPECT_FALSE(std::filesystem::exists(fifo + ".bad"));
}

}  // namespace
