// The viewer with a damaged reading process beside it (a copy of the viewer
// in a folder of its own, with the fake reader as its anaglyph-import): each
// damaged reply ends the start with the one line and status 1, a hung reader
// within five seconds for a small file, after "Reading FILE ..." once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/model_files.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kExitTimeout = 20s;

// A viewer whose reading process is the fake one.
std::string viewerWithFakeReader(const std::string& folder) {
    namespace fs = std::filesystem;
    const std::string viewer = folder + "/anaglyph";
    fs::copy_file(ANAGLYPH_BINARY, viewer, fs::copy_options::overwrite_existing);
    fs::copy_file(ANAGLYPH_FAKE_READER, folder + "/anaglyph-import",
                  fs::copy_options::overwrite_existing);
    return viewer;
}

TEST(ModelReaderE2E, ADamagedReaderEndsTheStartWithOneLineAndStatusOne) {
    struct Case {
        const char* order;
        const char* reason;
    };
    const Case cases[] = {
        {"huge-length", "Assimp's reader broke down on it"},
        {"index 3 0 1", "Assimp's reader broke down on it"},
        {"nan", "Assimp's reader broke down on it"},
        {"short", "Assimp's reader broke down on it"},
        {"hang", "reading it took too long"},
    };
    const std::string folder = scratchFolder("reader-e2e");
    const std::string viewer = viewerWithFakeReader(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const std::string model = writeTextFile(folder + "/model.obj", c.order);
        const auto start = std::chrono::steady_clock::now();
        // No display: each ends before GLUT would open one.
        ChildProcess run(viewer, {"--capture", "/nonexistent/none.avi", model},
                         {{"DISPLAY", ":65000"}});
        ASSERT_TRUE(run.waitExit(kExitTimeout));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(run.exitStatus(), 1);
        EXPECT_EQ(run.stderrText(), "Cannot load model " + model + ": " + c.reason + "\n");
        const bool hangs = std::string(c.order) == "hang";
        EXPECT_EQ(run.stdoutText(), hangs ? "Reading " + model + " ...\n" : "");
        EXPECT_LT(took.count(), hangs ? 5.0 : 2.0);
    }
}

}  // namespace
