// Random meshes, as a model file might hand them over, through the step
// after Assimp: joining, checks, centring and scaling, normals, texture
// coordinates and the index arrays the buffers are built from. Whatever
// comes in, a mesh that comes out must be safe to draw.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/mesh_preparation.h"
#include "model/teapot_size.h"

namespace {

constexpr int kMaxParts = 4;
constexpr int kMaxVertices = 64;
constexpr int kMaxTriangles = 96;
// Scaled coordinates stay within half the teapot's diagonal of the origin.
constexpr double kSlack = 1e-3;

float anyFloat(FuzzedDataProvider& data) {
    // Mostly ordinary values, sometimes any bit pattern (NaN, infinities, huge).
    if (data.ConsumeBool()) return data.ConsumeFloatingPointInRange(-10.0f, 10.0f);
    const std::uint32_t bits = data.ConsumeIntegral<std::uint32_t>();
    float value = 0;
    static_assert(sizeof(value) == sizeof(bits));
    __builtin_memcpy(&value, &bits, sizeof(value));
    return value;
}

MeshPart anyPart(FuzzedDataProvider& data) {
    MeshPart part;
    const int vertices = data.ConsumeIntegralInRange(0, kMaxVertices);
    // Sometimes a count that is not a whole number of vertices.
    const int extra = data.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < 3 * vertices + extra; ++i) part.positions.push_back(anyFloat(data));
    if (data.ConsumeBool()) {
        for (int i = 0; i < 3 * vertices; ++i) part.normals.push_back(anyFloat(data));
    }
    if (data.ConsumeBool()) {
        for (int i = 0; i < 2 * vertices; ++i) part.texCoords.push_back(anyFloat(data));
    }
    const int triangles = data.ConsumeIntegralInRange(0, kMaxTriangles);
    for (int i = 0; i < 3 * triangles; ++i) {
        // Mostly in range, sometimes past the end.
        part.triangles.push_back(data.ConsumeIntegralInRange<std::uint32_t>(0, vertices + 1));
    }
    return part;
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    std::vector<MeshPart> parts(data.ConsumeIntegralInRange(0, kMaxParts));
    for (MeshPart& part : parts) part = anyPart(data);

    const MeshResult result = prepareMesh(parts);
    if (!result.ok()) {
        check(result.mesh.indices.empty());
        return 0;
    }
    const ModelMesh& mesh = result.mesh;
    const std::size_t vertices = mesh.vertexCount();
    check(mesh.positions.size() == 3 * vertices);
    check(mesh.normals.size() == 3 * vertices);
    check(mesh.texCoords.size() == 2 * vertices);
    check(!mesh.indices.empty() && mesh.indices.size() % 3 == 0);
    for (std::uint32_t index : mesh.indices) check(index < vertices);
    const double radius = 0.5 * kTeapotDiagonal + kSlack;
    for (std::size_t v = 0; v < vertices; ++v) {
        const float* p = &mesh.positions[3 * v];
        const float* n = &mesh.normals[3 * v];
        check(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        check(std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]) <= radius);
        const double length =
            std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
        check(std::fabs(length - 1.0) < 1e-3);
        check(std::isfinite(mesh.texCoords[2 * v]) && std::isfinite(mesh.texCoords[2 * v + 1]));
    }
    return 0;
}
