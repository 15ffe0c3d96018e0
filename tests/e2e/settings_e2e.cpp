// The settings file through the real binary: --write-config prints a file
// that the next start reads, and a bad line ends the start with status 2 and
// the file and line, before any window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/model_files.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;

TEST(SettingsE2E, WrittenSettingsAreReadAtTheNextStart) {
    const std::string folder = scratchFolder("settings_e2e");
    const ChildProcess::Env env = {{"XDG_CONFIG_HOME", folder}, {"DISPLAY", ":none"}};
    ChildProcess write(ANAGLYPH_BINARY,
                       {"--tracker", "glasses", "--poll-ms", "0", "--smooth", "--view", "window",
                        "--filter", "red-cyan", "--write-config"},
                       env);
    ASSERT_TRUE(write.waitExit(20s));
    EXPECT_EQ(write.exitStatus(), 0) << write.stderrText();
    const std::string written = write.stdoutText();
    for (const char* line : {"\ntracker = \"glasses\"\n", "\npoll-ms = 0\n", "\nsmooth = true\n",
                             "\nview = \"window\"\n", "\nfilter = \"red-cyan\"\n"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line << written;
    }
    // As the default file, it is what a plain start runs with.
    std::filesystem::create_directories(folder + "/anaglyph");
    writeTextFile(folder + "/anaglyph/anaglyph.conf", written);
    ChildProcess read(ANAGLYPH_BINARY, {"--write-config"}, env);
    ASSERT_TRUE(read.waitExit(20s));
    EXPECT_EQ(read.exitStatus(), 0) << read.stderrText();
    EXPECT_EQ(read.stdoutText(), written);
}

TEST(SettingsE2E, ABadLineEndsTheStartBeforeAnyWindow) {
    const std::string folder = scratchFolder("settings_e2e_bad");
    const std::string path = writeTextFile(folder + "/bad.conf", "tracker = glasses\nipd = wide\n");
    // No X display at all: the start must end before it would need one.
    ChildProcess viewer(ANAGLYPH_BINARY, {"--config", path},
                        {{"XDG_CONFIG_HOME", folder}, {"DISPLAY", ":none"}});
    ASSERT_TRUE(viewer.waitExit(20s));
    EXPECT_EQ(viewer.exitStatus(), 2);
    EXPECT_EQ(viewer.stderrText().rfind(path + ":2: ipd: wide", 0), 0u) << viewer.stderrText();
    EXPECT_EQ(viewer.stdoutText(), "");
}

}  // namespace
