// The child process that reads a model: what it hands back arrives whole,
// and a reader that crashes, hangs or runs out of memory costs only the child.
#include "model/isolated_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr ImportLimits kRoomy{30, 0};

TEST(IsolatedImport, MeshArrivesWhole) {
    ModelMesh mesh;
    for (int i = 0; i < 300000; ++i) {  // more than a pipe buffer holds
        mesh.positions.push_back(float(i));
        mesh.normals.push_back(-float(i));
    }
    mesh.texCoords = {0.25f, 0.75f};
    mesh.indices = {0, 1, 2, 7};
    const MeshResult result = runIsolated([&] { return MeshResult{mesh, ""}; }, kRoomy);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.mesh.positions, mesh.positions);
    EXPECT_EQ(result.mesh.normals, mesh.normals);
    EXPECT_EQ(result.mesh.texCoords, mesh.texCoords);
    EXPECT_EQ(result.mesh.indices, mesh.indices);
}

TEST(IsolatedImport, ReasonArrives) {
    const MeshResult result = runIsolated([] { return MeshResult{{}, "no triangles"}; }, kRoomy);
    EXPECT_EQ(result.error, "no triangles");
}

TEST(IsolatedImport, CrashHangAndMemoryStayInTheChild) {
    const MeshResult aborted = runIsolated(
        []() -> MeshResult {
            std::fputs("a reader's own complaint\n", stderr);
            std::abort();
        },
        kRoomy);
    EXPECT_EQ(aborted.error, "Assimp's reader broke down on it (Aborted)");

    const MeshResult hung = runIsolated(
        []() -> MeshResult {
            for (;;) pause();
        },
        ImportLimits{1, 0});
    EXPECT_EQ(hung.error, "reading it took too long");

#if !defined(__SANITIZE_ADDRESS__)
    // 64 MiB more than the child started with: a gigabyte does not fit.
    const MeshResult greedy = runIsolated(
        []() -> MeshResult {
            try {
                std::vector<char> huge(std::size_t{1} << 30, 'x');
                return {{}, huge[12] == 'x' ? "allocated" : "?"};
            } catch (const std::bad_alloc&) {
                return {{}, "out of memory"};
            }
        },
        ImportLimits{30, std::uintmax_t{64} << 20});
    EXPECT_EQ(greedy.error, "out of memory");
#endif
}

}  // namespace
