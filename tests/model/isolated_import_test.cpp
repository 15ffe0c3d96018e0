// The viewer's side of the pipe to the reading process: what an honest
// process sends arrives whole; whatever a damaged one sends (lengths beyond
// reason, bad indices, NaN, half a reply, nothing at all) ends in one reason,
// with the process reaped and no descriptor left open.
#include "model/isolated_import.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "model/model_loader.h"
#include "tests/model/fake_mesh.h"
#include "tests/support/model_files.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRoomySeconds = 30;
constexpr double kShortSeconds = 1;
constexpr std::uintmax_t kResultBytes = std::uintmax_t{64} << 20;
const char* const kBrokeDown = "Assimp's reader broke down on it";
const char* const kTooLong = "reading it took too long";

int openDescriptors() {
    DIR* folder = opendir("/proc/self/fd");
    int count = 0;
    while (readdir(folder) != nullptr) ++count;
    closedir(folder);
    return count;
}

bool noChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

class IsolatedImport : public testing::Test {
  protected:
    // Runs the fake reading process on a file that holds `order`.
    MeshResult read(const std::string& order, double seconds = kRoomySeconds,
                    std::function<void()> onSlow = {}, std::uintmax_t memoryBytes = 0) {
        return readWith(order, {seconds, memoryBytes, kResultBytes}, onSlow);
    }
    MeshResult readWith(const std::string& order, const ImportLimits& limits,
                        std::function<void()> onSlow = {}) {
        m_path = writeTextFile(m_folder + "/" + std::to_string(m_files++) + ".model", order);
        return runIsolated({ANAGLYPH_FAKE_READER, m_path, limits, onSlow});
    }
    const std::string& path() const { return m_path; }

  private:
    std::string m_folder = scratchFolder("isolated");
    std::string m_path;
    int m_files = 0;
};

TEST_F(IsolatedImport, MeshArrivesWholeAndTheProcessIsReaped) {
    const int descriptors = openDescriptors();
    const ModelMesh sent = fakeMesh(300000);  // more than a pipe buffer holds, and than a piece
    const MeshResult result = read("mesh 300000");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.mesh.positions, sent.positions);
    EXPECT_EQ(result.mesh.normals, sent.normals);
    EXPECT_EQ(result.mesh.texCoords, sent.texCoords);
    EXPECT_EQ(result.mesh.indices, sent.indices);
    EXPECT_TRUE(noChildLeft());
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST_F(IsolatedImport, ReasonsArriveOnOneLine) {
    EXPECT_EQ(read("reason").error, "no triangles");
    EXPECT_EQ(read("escape").error, "bad file  [31mred");
    EXPECT_TRUE(noChildLeft());
}

TEST_F(IsolatedImport, WhatADamagedProcessSendsEndsInOneReason) {
    struct Case {
        const char* order;
        double seconds;
        const char* reason;
    };
    const Case cases[] = {
        {"huge-length", kRoomySeconds, kBrokeDown},
        {"huge-then-more", kRoomySeconds, kBrokeDown},
        {"huge-reason", kRoomySeconds, kBrokeDown},
        {"index 3 0 1", kRoomySeconds, kBrokeDown},  // a bad first index
        {"index 0 3 1", kRoomySeconds, kBrokeDown},  // a bad second index
        {"index 0 1 3", kRoomySeconds, kBrokeDown},
        {"index 0 1 4294967295", kRoomySeconds, kBrokeDown},
        {"nan", kRoomySeconds, kBrokeDown},
        {"far", kRoomySeconds, kBrokeDown},
        {"mismatch", kRoomySeconds, kBrokeDown},
        {"short", kRoomySeconds, kBrokeDown},
        {"extra", kRoomySeconds, kBrokeDown},
        {"unknown-order", kRoomySeconds, kBrokeDown},  // it exits 3 without a word
        {"abort", kRoomySeconds, "Assimp's reader broke down on it (Aborted)"},
        {"stall", kShortSeconds, kTooLong},
        {"hang", kShortSeconds, kTooLong},
        {"linger", kShortSeconds, kTooLong},
    };
    const int descriptors = openDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const Clock::time_point start = Clock::now();
        const MeshResult result = read(c.order, c.seconds);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(result.error, c.reason);
        EXPECT_TRUE(result.mesh.positions.empty() && result.mesh.indices.empty());
        EXPECT_EQ(modelLoadMessage(path(), result.error),
                  "Cannot load model " + path() + ": " + c.reason);
        // The limit holds for the late ones; the others end without waiting for it.
        EXPECT_LT(took, c.seconds == kShortSeconds ? 3 * kShortSeconds : 5.0);
        EXPECT_TRUE(noChildLeft());
        EXPECT_EQ(openDescriptors(), descriptors);
    }
}

// fakeMesh(300): 900 position floats, 900 normal floats, 600 texture
// coordinates and 300 indices, four bytes each: 10800 bytes.
TEST_F(IsolatedImport, AnHonestMeshBeyondTheBudgetIsTooLargeToShow) {
    struct Case {
        std::uintmax_t budget;
        const char* reason;  // empty: it arrives
    };
    const Case cases[] = {
        {10800, ""},
        // The indices are one byte too many.
        {10799,
         "the model is too large to show (300 vertices, 10.5 KiB or more; a file of "
         "this size may give at most 10.5 KiB)"},
        // The positions alone, 3600 bytes, are too many.
        {1000,
         "the model is too large to show (300 vertices, 3.5 KiB or more; a file of this "
         "size may give at most 1000 bytes)"},
        // The positions fit, the normals not beside them: the budget is the whole reply's.
        {5400,
         "the model is too large to show (300 vertices, 7.0 KiB or more; a file of this "
         "size may give at most 5.3 KiB)"},
    };
    const int descriptors = openDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        const MeshResult result = readWith("mesh 300", {kRoomySeconds, 0, c.budget});
        EXPECT_EQ(result.error, c.reason);
        EXPECT_EQ(result.mesh.positions.size(), *c.reason == '\0' ? 900u : 0u);
        EXPECT_TRUE(noChildLeft());
        EXPECT_EQ(openDescriptors(), descriptors);
    }
    // What the user reads.
    const MeshResult tooLarge = readWith("mesh 300", {kRoomySeconds, 0, 1000});
    EXPECT_EQ(modelLoadMessage(path(), tooLarge.error),
              "Cannot load model " + path() + ": " + cases[2].reason);
}

// However small the file, its reply may take 64 MiB: a short file that
// refers to large buffers, or instances one mesh many times, is no damage.
TEST_F(IsolatedImport, ASmallFileMayBringALargeMesh) {
    const std::string order = "mesh 300000";  // 11 bytes that bring 10.8 MB
    const MeshResult result = readWith(order, importLimitsFor(order.size(), false));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.mesh.positions, fakeMesh(300000).positions);
}

// A refused reply closes the viewer's end at once, so a process still
// writing learns it from its write, instead of blocking until it is killed.
TEST_F(IsolatedImport, ARefusedReplyClosesThePipeBeforeTheProcessIsAwaited) {
    EXPECT_EQ(read("flood-then-note").error, kBrokeDown);
    EXPECT_TRUE(noChildLeft());
    EXPECT_TRUE(std::ifstream(path() + ".closed").good())
        << "the process was killed before it saw the pipe close";
}

// The process starts with no descriptor of the viewer's but its own end of
// the pipe: not even before it closes what it inherited.
TEST_F(IsolatedImport, TheProcessIsStartedWithoutThePipesOtherEnd) {
    // The viewer's own descriptors (its X connection, the GL driver's) take
    // the low numbers, so the pipe's ends lie above the one the process
    // finds its end on, which would hide an inherited end.
    const int held[] = {open("/dev/null", O_RDONLY | O_CLOEXEC),
                        open("/dev/null", O_RDONLY | O_CLOEXEC)};
    EXPECT_EQ(read("own-pipe").error, "own pipe ends: 0");
    for (const int fd : held) close(fd);
}

// On a kernel without close_range the inherited descriptors still go.
TEST_F(IsolatedImport, WithoutCloseRangeInheritedDescriptorsAreClosedOneByOne) {
    const int stray = open("/dev/null", O_RDONLY);  // inherited: no O_CLOEXEC
    ASSERT_GE(stray, 0);
    const std::string reason = read("no-close-range").error;
    close(stray);
    unsigned inherited = 0, left = 0;
    ASSERT_EQ(std::sscanf(reason.c_str(), "inherited %u, left %u", &inherited, &left), 2) << reason;
    EXPECT_GE(inherited, 1u);
    EXPECT_EQ(left, 0u);
}

// A read whose memory cannot be limited is not contained, so it is not made.
TEST_F(IsolatedImport, AMemoryLimitThatCannotBeSetRefusesTheRead) {
    EXPECT_EQ(read("no-memory-cap", kRoomySeconds, {}, std::uintmax_t{4} << 30).error,
              "cannot limit the model reader's memory (Operation not permitted)");
    // A read that asks for no limit (as a sanitizer build) sets none.
    EXPECT_TRUE(read("no-memory-cap").ok());
    EXPECT_TRUE(noChildLeft());
}

TEST_F(IsolatedImport, ASlowReadIsAnnouncedOnceAfterASecond) {
    int notices = 0;
    const auto count = [&notices] { ++notices; };
    ASSERT_TRUE(read("mesh 3", kRoomySeconds, count).ok());
    EXPECT_EQ(notices, 0);
    ASSERT_TRUE(read("slow 1500", kRoomySeconds, count).ok());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(read("hang", 1.5, count).error, kTooLong);
    EXPECT_EQ(notices, 2);
}

TEST_F(IsolatedImport, AProgramThatCannotStartIsSaid) {
    const int descriptors = openDescriptors();
    const MeshResult result = runIsolated(
        {"/nonexistent/anaglyph-import", "x.stl", {kRoomySeconds, 0, kResultBytes}, {}});
    EXPECT_EQ(result.error, "cannot start the model reader (No such file or directory)");
    EXPECT_EQ(runIsolated({"", "x.stl", {kRoomySeconds, 0, kResultBytes}, {}}).error,
              "cannot start the model reader (No such file or directory)");
    EXPECT_EQ(openDescriptors(), descriptors);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The viewer itself runs out of memory while a large reply comes in: the
// failure is said, the pipe closed and the process reaped all the same.
TEST_F(IsolatedImport, RunningOutOfMemoryOnTheWayBackLeavesNothingBehind) {
    const int descriptors = openDescriptors();
    std::uintmax_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit saved{};
    getrlimit(RLIMIT_AS, &saved);
    const rlim_t cap = pages * sysconf(_SC_PAGESIZE) + (std::uintmax_t{256} << 20);
    const rlimit tight{cap, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    const MeshResult result =
        runIsolated({ANAGLYPH_FAKE_READER,
                     writeTextFile(scratchFolder("oom") + "/big.model", "stream 134217728"),
                     {kRoomySeconds, 0, std::uintmax_t{1} << 30},
                     {}});
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(result.error, "there is not enough memory to hold it");
    EXPECT_TRUE(noChildLeft());
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST_F(IsolatedImport, TheMemoryLimitCountsOnlyTheProcessOwnUse) {
    // 64 MiB more than the process started with: a gigabyte does not fit.
    EXPECT_EQ(read("greedy", kRoomySeconds, {}, std::uintmax_t{64} << 20).error, "out of memory");
    // A viewer that has reserved address space, as some GL drivers do, hands
    // none of it on: the limit starts from the process's own baseline.
    constexpr std::size_t kReserved = std::size_t{8} << 30;
    void* reserved =
        mmap(nullptr, kReserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    EXPECT_EQ(read("greedy", kRoomySeconds, {}, std::uintmax_t{2} << 30).error, "allocated");
    munmap(reserved, kReserved);
}

// A user's own lower limit (ulimit -v) holds the read tighter; it cannot
// be raised, and is no reason to refuse the read.
TEST_F(IsolatedImport, AUsersLowerMemoryLimitIsKept) {
    EXPECT_EQ(read("low-limit", kRoomySeconds, {}, std::uintmax_t{4} << 30).error,
              "capped at the lower limit");
}

// A count that a real process could not have built in its memory is damage,
// not a large model; without a memory limit it may be a large model.
TEST_F(IsolatedImport, AnArrayBeyondTheProcesssMemoryIsDamage) {
    const std::string order = "stream 8589934592";  // 32 GiB of floats
    EXPECT_EQ(read(order, kRoomySeconds, {}, std::uintmax_t{1} << 30).error, kBrokeDown);
    EXPECT_EQ(read(order).error,
              "the model is too large to show (2863311530 vertices, 32.0 GiB or more; a file of "
              "this size may give at most 64.0 MiB)");
    EXPECT_TRUE(noChildLeft());
}
#endif

}  // namespace
