// The step after Assimp: joining, checking, centring, scaling, turning,
// normals and texture coordinates, on meshes built in the test.
#include "model/mesh_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/teapot_size.h"

namespace {

// One triangle in the z = 0 plane, counter-clockwise seen from +z.
MeshPart triangle(float x0, float y0, float x1, float y1, float x2, float y2) {
    MeshPart part;
    part.positions = {x0, y0, 0, x1, y1, 0, x2, y2, 0};
    part.triangles = {0, 1, 2};
    return part;
}

double diagonal(const ModelMesh& mesh) {
    double lo[3] = {1e30, 1e30, 1e30};
    double hi[3] = {-1e30, -1e30, -1e30};
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], double(mesh.positions[i]));
        hi[i % 3] = std::max(hi[i % 3], double(mesh.positions[i]));
    }
    double sum = 0;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis] + hi[axis], 0.0, 1e-5) << "not centred on axis " << axis;
        sum += (hi[axis] - lo[axis]) * (hi[axis] - lo[axis]);
    }
    return std::sqrt(sum);
}

TEST(MeshPreparation, TeapotDiagonalMatchesItsExtents) {
    EXPECT_NEAR(std::sqrt(kTeapotExtentX * kTeapotExtentX + kTeapotExtentY * kTeapotExtentY +
                          kTeapotExtentZ * kTeapotExtentZ),
                kTeapotDiagonal, 1e-5);
}

TEST(MeshPreparation, PartsAreJoinedCentredAndScaledToTheTeapot) {
    // Two triangles far from the origin and at a scale of thousands.
    MeshPart a = triangle(1000, 1000, 3000, 1000, 1000, 3000);
    MeshPart b = triangle(3000, 3000, 1000, 3000, 3000, 1000);
    for (std::size_t i = 2; i < b.positions.size(); i += 3) b.positions[i] = 2000;
    const MeshResult result = prepareMesh({a, b});
    ASSERT_TRUE(result.ok()) << result.error;
    const ModelMesh& mesh = result.mesh;
    ASSERT_EQ(mesh.vertexCount(), 6u);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_NEAR(diagonal(mesh), kTeapotDiagonal, 1e-5);
    // Half a turn about y: the part at z = 0 (the file's back) ends up at +z,
    // away from the viewer, and x changes sign; y stays.
    const float half = static_cast<float>(kTeapotDiagonal / std::sqrt(12.0));
    EXPECT_NEAR(mesh.positions[0], half, 1e-4f);   // file x 1000: the low end
    EXPECT_NEAR(mesh.positions[1], -half, 1e-4f);  // file y 1000
    EXPECT_NEAR(mesh.positions[2], half, 1e-4f);   // file z 0
    EXPECT_NEAR(mesh.positions[3 * 3 + 2], -half, 1e-4f);
}

TEST(MeshPreparation, OutOfRangeTrianglesAndUnusedVerticesAreLeftOut) {
    MeshPart part = triangle(0, 0, 1, 0, 0, 1);
    part.positions.insert(part.positions.end(), {500, 500, 500});  // used by no triangle
    part.triangles.insert(part.triangles.end(), {0, 1, 7});        // 7: no such vertex
    const MeshResult result = prepareMesh({part});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.mesh.vertexCount(), 3u);
    EXPECT_EQ(result.mesh.triangleCount(), 1u);
    EXPECT_NEAR(diagonal(result.mesh), kTeapotDiagonal, 1e-5);
}

TEST(MeshPreparation, NormalsAreKeptUnitOrComputedFromTheWinding) {
    MeshPart given = triangle(0, 0, 1, 0, 0, 1);
    given.normals = {0, 0, 5, 0, 0, 5, 0, 0, 5};  // not unit length
    MeshPart broken = given;
    broken.normals[4] = std::numeric_limits<float>::quiet_NaN();
    MeshPart none = given;
    none.normals.clear();
    MeshPart zero = given;
    zero.normals.assign(9, 0.0f);
    for (const MeshPart& part : {given, broken, none, zero}) {
        const MeshResult result = prepareMesh({part});
        ASSERT_TRUE(result.ok()) << result.error;
        // The file's +z, turned to face the viewer: -z.
        for (std::size_t v = 0; v < 3; ++v) {
            EXPECT_NEAR(result.mesh.normals[3 * v + 0], 0.0f, 1e-6f);
            EXPECT_NEAR(result.mesh.normals[3 * v + 1], 0.0f, 1e-6f);
            EXPECT_NEAR(result.mesh.normals[3 * v + 2], -1.0f, 1e-6f);
        }
    }
}

TEST(MeshPreparation, ComputedNormalsOfSharedVerticesAreAreaWeighted) {
    // A roof: two slopes of equal area sharing the ridge, whose vertices then
    // point straight up; an eave keeps its own slope's normal.
    MeshPart roof;
    roof.positions = {-1, 0, -1, 0, 1, 1, 0, 1, -1, 1, 0, -1};
    roof.triangles = {0, 1, 2, 2, 1, 3};
    const MeshResult result = prepareMesh({roof});
    ASSERT_TRUE(result.ok()) << result.error;
    const float* ridge = &result.mesh.normals[3 * 1];
    EXPECT_NEAR(ridge[0], 0.0f, 1e-6f);
    EXPECT_NEAR(ridge[1], 1.0f, 1e-6f);
    const float* eave = &result.mesh.normals[0];
    EXPECT_NEAR(eave[1], std::sqrt(0.5f), 1e-5f);
}

TEST(MeshPreparation, TextureCoordinatesAreFlippedToTheImageRowsOrProjectedFromTheFront) {
    MeshPart withUv = triangle(0, 0, 1, 0, 0, 1);
    withUv.texCoords = {0.25f, 0.0f, 0.75f, 0.0f, 0.25f, 1.0f};
    const MeshResult uv = prepareMesh({withUv});
    ASSERT_TRUE(uv.ok());
    EXPECT_EQ(uv.mesh.texCoords, (std::vector<float>{0.25f, 1.0f, 0.75f, 1.0f, 0.25f, 0.0f}));

    // Planar: the file's left (x = 0) is the viewer's left after the turn, the top row on top.
    const MeshResult planar = prepareMesh({triangle(0, 0, 1, 0, 0, 1)});
    ASSERT_TRUE(planar.ok());
    EXPECT_EQ(planar.mesh.texCoords, (std::vector<float>{0, 1, 1, 1, 0, 0}));

    // A model with no height (a flat strip seen edge-on) takes the middle row.
    MeshPart flat;
    flat.positions = {0, 0, 0, 1, 0, 0, 1, 0, 1};
    flat.triangles = {0, 1, 2};
    const MeshResult edge = prepareMesh({flat});
    ASSERT_TRUE(edge.ok());
    EXPECT_EQ(edge.mesh.texCoords[1], 0.5f);
}

TEST(MeshPreparation, UnusableMeshesGiveAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<MeshPart> parts;
        const char* reason;
    };
    MeshPart noTriangles = triangle(0, 0, 1, 0, 0, 1);
    noTriangles.triangles.clear();
    MeshPart onlyBadIndices = triangle(0, 0, 1, 0, 0, 1);
    onlyBadIndices.triangles = {0, 1, 3};
    MeshPart badFirstIndex = triangle(0, 0, 1, 0, 0, 1);
    badFirstIndex.triangles = {3, 0, 1};
    MeshPart badSecondIndex = triangle(0, 0, 1, 0, 0, 1);
    badSecondIndex.triangles = {0, 3, 1};
    const Case cases[] = {
        {"nothing", {}, "no triangles"},
        {"vertices only", {noTriangles}, "no triangles"},
        {"indices out of range", {onlyBadIndices}, "no triangles"},
        {"first index out of range", {badFirstIndex}, "no triangles"},
        {"second index out of range", {badSecondIndex}, "no triangles"},
        {"nan", {triangle(0, 0, nan, 0, 0, 1)}, "coordinates are not finite"},
        {"infinity", {triangle(0, 0, 1, -inf, 0, 1)}, "coordinates are not finite"},
        {"huge", {triangle(0, 0, 2e12f, 0, 0, 1)}, "coordinates are too large"},
        {"one point", {triangle(3, 3, 3, 3, 3, 3)}, "all its vertices lie at one point"},
    };
    for (const Case& c : cases) {
        const MeshResult result = prepareMesh(c.parts);
        EXPECT_EQ(result.error, c.reason) << c.name;
        EXPECT_TRUE(result.mesh.indices.empty()) << c.name;
    }
    // Within the limit a large model is only scaled down.
    EXPECT_TRUE(prepareMesh({triangle(0, 0, 9e11f, 0, 0, 9e11f)}).ok());
}

}  // namespace
