// A model loads while other threads of the viewer hold a lock or sit in
// malloc: the reading process is a fresh program, so it inherits neither.
// A reader that inherited a held lock would hang, never just run slowly, so
// the loads get a guard long enough for a starved machine (every core busy,
// and this test under ThreadSanitizer) in place of the viewer's few seconds;
// each load's time is printed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "model/import_helper_path.h"
#include "model/import_limits.h"
#include "model/isolated_import.h"
#include "tests/support/model_files.h"

namespace {

constexpr int kLoads = 10;
// No honest read of a cube comes near this: at the lowest priority beside
// fifteen busy cores one took 15 s, and on two busy cores ten took 136 s. A hung one never ends. The test's own
// time limit (CMakeLists.txt) leaves room for ten slow loads.
constexpr double kHangGuardSeconds = 60.0;

MeshResult load(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    // As loadModelFile reads it, but with the guard for the deadline.
    ImportJob job{importHelperPath(),
                  path,
                  importLimitsFor(static_cast<std::uintmax_t>(info.st_size), false),
                  {}};
    job.limits.seconds = kHangGuardSeconds;
    return runIsolated(job);
}

TEST(ThreadedLoad, ModelsLoadWhileOtherThreadsHoldALockAndAllocate) {
    const std::string folder = scratchFolder("threaded");
    const std::string obj = writeCubeObj(folder + "/cube.obj", true, CubeTexture::None);
    const std::string stl = writeCubeBinaryStl(folder + "/cube.stl");

    std::mutex held, state;
    std::condition_variable changed;
    bool holding = false;
    std::atomic<bool> done{false};
    // Holds the lock without spinning, so it takes no processor from the reader.
    std::thread holder([&] {
        const std::lock_guard<std::mutex> lock(held);
        std::unique_lock<std::mutex> wait(state);
        holding = true;
        changed.notify_all();
        changed.wait(wait, [&] { return done.load(); });
    });
    std::thread allocator([&] {
        std::mt19937 random(17);
        std::uniform_int_distribution<std::size_t> size(1, 1 << 16);
        std::vector<void*> blocks(64, nullptr);
        for (std::size_t i = 0; !done; ++i) {
            void*& block = blocks[i % blocks.size()];
            std::free(block);
            block = std::malloc(size(random));
        }
        for (void* block : blocks) std::free(block);
    });
    {
        std::unique_lock<std::mutex> wait(state);
        changed.wait(wait, [&] { return holding; });
    }

    for (int i = 0; i < kLoads; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const MeshResult result = load(i % 2 == 0 ? obj : stl);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::printf("load %d: %.1f ms\n", i, ms);
        EXPECT_TRUE(result.ok()) << result.error << " after " << ms << " ms";
        EXPECT_EQ(result.mesh.triangleCount(), 12u);
        if (!result.ok()) break;  // a hung reader hangs the next one too
    }
    {
        const std::lock_guard<std::mutex> lock(state);
        done = true;
        changed.notify_all();
    }
    holder.join();
    allocator.join();
}

}  // namespace
