// Every format the viewer opens, from cube files the tests write, and every
// kind of bad file, each with its one-line reason.
#include "model/model_loader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "model/import_helper_path.h"
#include "model/isolated_import.h"
#include "model/teapot_size.h"
#include "tests/support/model_files.h"

namespace {

// The unit cube's half side once scaled to the teapot's diagonal.
const float kHalfSide = static_cast<float>(0.5 * kTeapotDiagonal / std::sqrt(3.0));

struct Format {
    const char* name;
    std::function<std::string(const std::string& folder)> write;
};

const Format kFormats[] = {
    {"obj",
     [](const std::string& d) { return writeCubeObj(d + "/cube.obj", true, CubeTexture::None); }},
    {"obj without normals",
     [](const std::string& d) { return writeCubeObj(d + "/bare.obj", false, CubeTexture::None); }},
    {"obj with uv",
     [](const std::string& d) { return writeCubeObj(d + "/uv.obj", true, CubeTexture::Front); }},
    {"ascii stl", [](const std::string& d) { return writeCubeAsciiStl(d + "/cube.stl"); }},
    {"binary stl", [](const std::string& d) { return writeCubeBinaryStl(d + "/cube.stl"); }},
    {"ascii ply", [](const std::string& d) { return writeCubePly(d + "/cube.ply"); }},
    {"binary ply", [](const std::string& d) { return writeCubeBinaryPly(d + "/cube.ply"); }},
    {"gltf",
     [](const std::string& d) { return writeCubeGltf(d + "/cube.gltf", CubeTexture::None); }},
    {"gltf with uv",
     [](const std::string& d) { return writeCubeGltf(d + "/uv.gltf", CubeTexture::Front); }},
    {"glb with uv",
     [](const std::string& d) { return writeCubeGlb(d + "/uv.glb", CubeTexture::Front); }},
};

const float* at(const std::vector<float>& values, std::size_t vertex, int width) {
    return &values[width * vertex];
}

TEST(ModelLoader, EveryFormatGivesTheSameCentredScaledCubeFacingTheViewer) {
    const std::string folder = scratchFolder("formats");
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const MeshResult result = loadModelFile(format.write(folder));
        ASSERT_TRUE(result.ok()) << result.error;
        const ModelMesh& mesh = result.mesh;
        ASSERT_EQ(mesh.triangleCount(), 12u);
        ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
        ASSERT_EQ(mesh.texCoords.size(), 2 * mesh.vertexCount());

        float lo[3] = {1e9f, 1e9f, 1e9f};
        float hi[3] = {-1e9f, -1e9f, -1e9f};
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = std::min(lo[axis], at(mesh.positions, v, 3)[axis]);
                hi[axis] = std::max(hi[axis], at(mesh.positions, v, 3)[axis]);
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], -kHalfSide, 1e-5f);
            EXPECT_NEAR(hi[axis], kHalfSide, 1e-5f);
        }

        int frontCorners = 0;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            // Counter-clockwise from outside, and each corner's normal that of its face.
            const float* a = at(mesh.positions, mesh.indices[t], 3);
            const float* b = at(mesh.positions, mesh.indices[t + 1], 3);
            const float* c = at(mesh.positions, mesh.indices[t + 2], 3);
            const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                          u[0] * w[1] - u[1] * w[0]};
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (float& x : n) x /= length;
            const float centre[3] = {a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]};
            EXPECT_GT(n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2], 0.0f) << "inward";
            for (int k = 0; k < 3; ++k) {
                const float* given = at(mesh.normals, mesh.indices[t + k], 3);
                EXPECT_NEAR(given[0] * n[0] + given[1] * n[1] + given[2] * n[2], 1.0f, 1e-4f);
            }
        }

        // The face the viewer sees at rest (normal -z after the half turn) shows
        // the image upright and unmirrored: s from the viewer's left (+x), t from the top.
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            if (at(mesh.normals, v, 3)[2] > -0.99f) continue;
            ++frontCorners;
            const float* p = at(mesh.positions, v, 3);
            const float* st = at(mesh.texCoords, v, 2);
            EXPECT_NEAR(st[0], (kHalfSide - p[0]) / (2 * kHalfSide), 1e-5f);
            EXPECT_NEAR(st[1], (kHalfSide - p[1]) / (2 * kHalfSide), 1e-5f);
        }
        EXPECT_GE(frontCorners, 4);
    }
}

// 84 bytes, cut off in the middle of "property float z".
const char* const kCutPlyHeader =
    "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty flo";

struct BadFile {
    const char* name;
    std::function<std::string(const std::string& folder)> make;
    const char* reason;  // the whole reason, or its start for Assimp's own words
};

const BadFile kBadFiles[] = {
    {"missing", [](const std::string& d) { return d + "/none.stl"; }, "no such file"},
    {"directory",
     [](const std::string& d) {
         std::filesystem::create_directory(d + "/dir.obj");
         return d + "/dir.obj";
     },
     "is a directory"},
    {"empty", [](const std::string& d) { return writeTextFile(d + "/empty.stl", ""); },
     "the file is empty"},
    {"text",
     [](const std::string& d) { return writeTextFile(d + "/notes.txt", "shopping list\nmilk\n"); },
     "not a model file Assimp can read: "},
    {"text as stl",
     [](const std::string& d) { return writeTextFile(d + "/notes.stl", "shopping list\nmilk\n"); },
     "not a model file Assimp can read: "},
    {"text as obj",
     [](const std::string& d) { return writeTextFile(d + "/notes.obj", "shopping list\nmilk\n"); },
     "no triangles"},
    {"truncated binary stl",
     [](const std::string& d) { return writeTruncatedBinaryStl(d + "/cut.stl"); },
     "not a model file Assimp can read: "},
    {"nan", [](const std::string& d) { return writeBinaryStlTriangle(d + "/nan.stl", 0, NAN, 0); },
     "coordinates are not finite"},
    {"infinity",
     [](const std::string& d) { return writeBinaryStlTriangle(d + "/inf.stl", INFINITY, 0, 0); },
     "coordinates are not finite"},
    {"huge",
     [](const std::string& d) { return writeBinaryStlTriangle(d + "/huge.stl", 0, 3e30f, 0); },
     "coordinates are too large"},
    {"points only",
     [](const std::string& d) {
         return writeTextFile(d + "/points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n");
     },
     "no triangles"},
    {"lines only",
     [](const std::string& d) {
         return writeTextFile(d + "/lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n");
     },
     "no triangles"},
    {"binary ply promising two billion vertices",
     [](const std::string& d) {
         return writeTextFile(d + "/huge.ply",
                              "ply\nformat binary_little_endian 1.0\nelement vertex 2000000000\n"
                              "property float x\nproperty float y\nproperty float z\nend_header\n");
     },
     "the file is shorter than its header says"},
    {"ply cut off in the middle of its header (Assimp's reader spins on it)",
     [](const std::string& d) { return writeTextFile(d + "/cut.ply", kCutPlyHeader); },
     "the file is shorter than its header says"},
    {"off whose counts run past its end (Assimp's reader aborts)",
     [](const std::string& d) { return writeTextFile(d + "/short.off", "COFF\n10 1 0\n"); },
     "Assimp's reader broke down on it (Aborted)"},
    {"one point",
     [](const std::string& d) {
         return writeTextFile(d + "/dot.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n");
     },
     "all its vertices lie at one point"},
};

TEST(ModelLoader, BadFilesGiveOneLineAndNoMesh) {
    const std::string folder = scratchFolder("bad");
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        const std::string path = bad.make(folder);
        const MeshResult result = loadModelFile(path);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.mesh.indices.empty());
        EXPECT_EQ(result.error.rfind(bad.reason, 0), 0u) << result.error;
        if (std::string(bad.reason).back() == ' ') {
            EXPECT_GT(result.error.size(), std::string(bad.reason).size()) << "Assimp's words lost";
        } else {
            EXPECT_EQ(result.error, bad.reason);
        }
        const std::string message = modelLoadMessage(path, result.error);
        EXPECT_EQ(message, "Cannot load model " + path + ": " + result.error);
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST(ModelLoader, AReaderSpinningOnASmallDamagedFileIsStoppedWithinFiveSeconds) {
    // The header check refuses this file first; here Assimp gets it all the same.
    const std::string path = writeTextFile(scratchFolder("spin") + "/cut.ply", kCutPlyHeader);
    const auto start = std::chrono::steady_clock::now();
    const MeshResult result = runIsolated(
        {importHelperPath(), path, importLimitsFor(std::strlen(kCutPlyHeader), false), {}});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.error, "reading it took too long");
    EXPECT_LT(took.count(), 5.0);
}

TEST(ModelLoader, AViewerThatHasReservedGigabytesStillLoads) {
    // Some GL drivers reserve address space like this; the reading process's
    // memory limit must not count it.
    constexpr std::size_t kReserved = std::size_t{16} << 30;
    void* reserved =
        mmap(nullptr, kReserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    const MeshResult result =
        loadModelFile(writeCubeBinaryStl(scratchFolder("reserved") + "/cube.stl"));
    munmap(reserved, kReserved);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.mesh.triangleCount(), 12u);
}

TEST(ModelLoader, MenuLabelIsTheBaseName) {
    EXPECT_EQ(modelMenuLabel("/home/me/parts/bracket.stl"), "bracket.stl");
    EXPECT_EQ(modelMenuLabel("bracket.stl"), "bracket.stl");
    EXPECT_EQ(modelMenuLabel("scans/head.ply"), "head.ply");
}

}  // namespace
