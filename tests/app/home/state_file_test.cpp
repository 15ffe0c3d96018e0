// The state file on disk: none is the defaults in silence, a damaged one is
// one warning and moved aside, and a write replaces the file whole or not at all.
#include "app/home/state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/model_files.h"

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int filesIn(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(StateFile, NoFileIsTheDefaultsInSilence) {
    const std::string folder = scratchFolder("state_none");
    std::ostringstream err;
    const RememberedState state = loadStateFile(folder + "/anaglyph/state", err);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(state == RememberedState{});
}

TEST(StateFile, WritesAndReadsBack) {
    const std::string folder = scratchFolder("state_write") + "/made/anaglyph";
    RememberedState state;
    state.model = 1;
    state.calibRed = {0.25f, 0.75f, 0.125f, 0.0625f};
    std::string error;
    ASSERT_TRUE(writeStateFile(folder + "/state", stateText(state), error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ostringstream err;
    EXPECT_TRUE(loadStateFile(folder + "/state", err) == state);
    EXPECT_EQ(err.str(), "");
    // A second write replaces the first; no temporary file stays behind.
    state.model = 2;
    ASSERT_TRUE(writeStateFile(folder + "/state", stateText(state), error)) << error;
    EXPECT_EQ(contents(folder + "/state"), stateText(state));
    EXPECT_EQ(filesIn(folder), 1);
}

TEST(StateFile, ADamagedFileIsOneWarningAndKeptAside) {
    // A hand-edited red lens colour that would take in skin (hue 15) is as
    // damaged as a truncated box.
    std::string widened = stateText(RememberedState{});
    const std::string none = "lens-colour-red = none learned";
    widened.replace(widened.find(none), none.size(), "lens-colour-red = 15 20 110 10 175");
    for (const std::string& damaged :
         {std::string("version = 1\ncalibration-cyan = 0.5 nan\n"), widened}) {
        const std::string folder = scratchFolder("state_damaged");
        const std::string path = folder + "/state";
        writeTextFile(path, damaged);
        std::ostringstream err;
        const RememberedState state = loadStateFile(path, err);
        EXPECT_TRUE(state == RememberedState{});
        const std::string warning = err.str();
        EXPECT_EQ(warning.find('\n'), warning.size() - 1) << "one line: " << warning;
        EXPECT_NE(warning.find(path), std::string::npos) << warning;
        EXPECT_NE(warning.find(path + ".bad"), std::string::npos) << warning;
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(contents(path + ".bad"), damaged);
    }
}

// What cannot be read is no damaged text: it stays where it is, and the run
// remembers nothing rather than fail to write over it.
TEST(StateFile, APathThatCannotBeReadIsLeftAndNotRemembered) {
    const std::string folder = scratchFolder("state_unreadable");
    const std::string path = folder + "/state";
    std::filesystem::create_directories(path + "/a-folder-not-a-file");
    std::ostringstream err;
    bool remember = true;
    EXPECT_TRUE(loadStateFile(path, err, &remember) == RememberedState{});
    EXPECT_FALSE(remember);
    EXPECT_EQ(err.str(), "anaglyph: cannot read the remembered state " + path +
                             " (Is a directory); nothing is remembered this run\n");
    EXPECT_TRUE(std::filesystem::is_directory(path + "/a-folder-not-a-file"));
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

TEST(StateFile, AFailedWriteLeavesTheOldFileAndNoHalfOfTheNew) {
    const std::string folder = scratchFolder("state_failed_write");
    // The rename cannot replace a folder: the write fails at its last step.
    const std::string path = folder + "/state";
    std::filesystem::create_directories(path + "/inside");
    std::string error;
    EXPECT_FALSE(writeStateFile(path, stateText(RememberedState{}), error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_EQ(filesIn(folder), 1) << "the temporary file is gone";

    // A folder that cannot be made.
    writeTextFile(folder + "/file", "x");
    EXPECT_FALSE(writeStateFile(folder + "/file/anaglyph/state", "version = 1\n", error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

}  // namespace
