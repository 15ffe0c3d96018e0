// A recording made while replaying a sequence replays to the same tracking.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 8;
constexpr unsigned kSeed = 77u;
// Only a guard against a viewer that never tracks: the wait ends at the last
// pair, and a starved machine has taken more than 30 s to show eight frames.
constexpr auto kRunTimeout = 120s;

int countFiles(const std::string& folder) {
    int count = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') ++count;
        }
        ::closedir(dir);
    }
    return count;
}

// Runs the viewer on a capture until it has shown `wanted` distinct offset
// pairs after the untracked start (or the time is up); returns them all.
std::vector<OffsetPair> trackedOffsets(const ChildProcess::Env& env, std::size_t wanted) {
    ChildProcess viewer(ANAGLYPH_BINARY, {}, env);
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (std::chrono::steady_clock::now() < deadline && viewer.running() &&
           withoutUntrackedStart(distinctPairs(parseOffsetPairs(viewer.stdoutText()))).size() <
               wanted) {
        std::this_thread::sleep_for(100ms);
    }
    viewer.terminate();
    EXPECT_EQ(viewer.stderrText().find("Could not initialize capturing"), std::string::npos)
        << viewer.stderrText();
    return withoutUntrackedStart(distinctPairs(parseOffsetPairs(viewer.stdoutText())));
}

class RecordReplay : public testing::Test {
  protected:
    void TearDown() override {
        removeFolder(source);
        removeFolder(recording);
    }
    const std::string source = makeTempFolder("anaglyph-source-");
    const std::string recording = makeTempFolder("anaglyph-recording-");
};

TEST_F(RecordReplay, ReplayedRecordingTracksLikeTheOriginal) {
    ASSERT_FALSE(source.empty());
    ASSERT_FALSE(recording.empty());
    ASSERT_TRUE(writeSequence(makeGlassesSequence(kFrames, kSeed), source, "frame%04d.png"));

    const std::vector<OffsetPair> original = trackedOffsets(
        {{"ANAGLYPH_CAPTURE", source + "/frame%04d.png"}, {"ANAGLYPH_RECORD", recording}}, kFrames);
    const int recorded = countFiles(recording);
    EXPECT_GE(recorded, kFrames) << "every polled frame is recorded";
    // One distinct pair per frame of the sequence: the patches move every frame.
    EXPECT_EQ(original.size(), static_cast<std::size_t>(kFrames));

    const std::vector<OffsetPair> replayed =
        trackedOffsets({{"ANAGLYPH_CAPTURE", recording + "/frame%06d.png"}}, original.size());

    ASSERT_EQ(replayed.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        EXPECT_TRUE(nearlyEqual(replayed[i], original[i]))
            << "pair " << i << ": replay " << toString(replayed[i]) << ", original "
            << toString(original[i]);
    }
}

}  // namespace
