// A model loads while other threads of the viewer hold a lock or sit in
// malloc: the reading process is a fresh program, so it inherits neither.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "model/model_loader.h"
#include "tests/support/model_files.h"

namespace {

constexpr int kLoads = 10;

TEST(ThreadedLoad, ModelsLoadWhileOtherThreadsHoldALockAndAllocate) {
    const std::string folder = scratchFolder("threaded");
    const std::string obj = writeCubeObj(folder + "/cube.obj", true, CubeTexture::None);
    const std::string stl = writeCubeBinaryStl(folder + "/cube.stl");

    std::mutex held;
    std::atomic<bool> holding{false};
    std::atomic<bool> done{false};
    std::thread holder([&] {
        const std::lock_guard<std::mutex> lock(held);
        holding = true;
        while (!done) std::this_thread::yield();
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
    while (!holding) std::this_thread::yield();

    for (int i = 0; i < kLoads; ++i) {
        const MeshResult result = loadModelFile(i % 2 == 0 ? obj : stl);
        EXPECT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.mesh.triangleCount(), 12u);
    }
    done = true;
    holder.join();
    allocator.join();
}

}  // namespace
