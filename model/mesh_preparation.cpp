// Turning a file's mesh parts into the arrays the viewer draws: joined, checked, centred, scaled
// and turned, with a normal and texture coordinates for every vertex.
#include "model/mesh_preparation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/teapot_size.h"

namespace {

constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
// A normal shorter than this says nothing about a direction.
constexpr double kMinNormalLength = 1e-12;
// Where a vertex's faces cancel out (a sliver folded back on itself), up is as good as any.
constexpr float kFallbackNormal[3] = {0.0f, 1.0f, 0.0f};
// A planar coordinate across an axis the model has no extent along.
constexpr float kMiddle = 0.5f;

// What of a part takes part: its triangles renumbered to the vertices they
// use, and those vertices in the order of first use.
struct UsedPart {
    const MeshPart* part = nullptr;
    std::vector<std::uint32_t> vertices;
    std::vector<std::uint32_t> triangles;
};

UsedPart collectUsed(const MeshPart& part) {
    UsedPart used;
    used.part = &part;
    const std::size_t count = part.positions.size() / 3;
    std::vector<std::uint32_t> newIndex(count, kUnused);
    const std::vector<std::uint32_t>& tri = part.triangles;
    for (std::size_t t = 0; t + 2 < tri.size(); t += 3) {
        if (tri[t] >= count || tri[t + 1] >= count || tri[t + 2] >= count) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            std::uint32_t& mapped = newIndex[tri[t + k]];
            if (mapped == kUnused) {
                mapped = static_cast<std::uint32_t>(used.vertices.size());
                used.vertices.push_back(tri[t + k]);
            }
            used.triangles.push_back(mapped);
        }
    }
    return used;
}

struct Bounds {
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
                    std::numeric_limits<double>::lowest()};
    void add(const float* p) {
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], static_cast<double>(p[axis]));
            hi[axis] = std::max(hi[axis], static_cast<double>(p[axis]));
        }
    }
};

bool allFinite(const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Half a turn about y: x and z change sign, y stays; winding and handedness are kept.
void turn(double v[3]) {
    v[0] = -v[0];
    v[2] = -v[2];
}

bool normalise(double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > kMinNormalLength) || !std::isfinite(length)) return false;
    for (int axis = 0; axis < 3; ++axis) v[axis] /= length;
    return true;
}

// Area-weighted face normals summed at each vertex of a part's triangles,
// from the positions already written at `base` onwards.
std::vector<double> faceNormalSums(const ModelMesh& mesh, std::size_t base,
                                   const std::vector<std::uint32_t>& triangles) {
    const std::size_t count = mesh.vertexCount() - base;
    std::vector<double> sums(3 * count, 0.0);
    const float* p = mesh.positions.data() + 3 * base;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const float* a = p + 3 * triangles[t];
        const float* b = p + 3 * triangles[t + 1];
        const float* c = p + 3 * triangles[t + 2];
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double w[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                             u[0] * w[1] - u[1] * w[0]};
        for (std::size_t k = 0; k < 3; ++k) {
            double* sum = &sums[3 * triangles[t + k]];
            for (int axis = 0; axis < 3; ++axis) sum[axis] += n[axis];
        }
    }
    return sums;
}

void appendNormals(const UsedPart& used, std::size_t base, ModelMesh& mesh) {
    const MeshPart& part = *used.part;
    const bool hasNormals = part.normals.size() == part.positions.size() && allFinite(part.normals);
    std::vector<double> sums;
    for (std::size_t i = 0; i < used.vertices.size(); ++i) {
        double n[3] = {0, 0, 0};
        bool good = false;
        if (hasNormals) {
            const float* given = &part.normals[3 * used.vertices[i]];
            for (int axis = 0; axis < 3; ++axis) n[axis] = given[axis];
            turn(n);
            good = normalise(n);
        }
        if (!good) {
            if (sums.empty()) sums = faceNormalSums(mesh, base, used.triangles);
            for (int axis = 0; axis < 3; ++axis) n[axis] = sums[3 * i + axis];
            good = normalise(n);
        }
        for (int axis = 0; axis < 3; ++axis) {
            mesh.normals.push_back(good ? static_cast<float>(n[axis]) : kFallbackNormal[axis]);
        }
    }
}

// The file's own coordinates where the part has them, else a projection
// from the front: s from the viewer's left (+x after the turn) to the right,
// t from the top down.
void appendTexCoords(const UsedPart& used, std::size_t base, const Bounds& turned,
                     ModelMesh& mesh) {
    const MeshPart& part = *used.part;
    const bool hasTexCoords =
        part.texCoords.size() == 2 * (part.positions.size() / 3) && allFinite(part.texCoords);
    const double width = turned.hi[0] - turned.lo[0];
    const double height = turned.hi[1] - turned.lo[1];
    for (std::size_t i = 0; i < used.vertices.size(); ++i) {
        if (hasTexCoords) {
            const float* uv = &part.texCoords[2 * used.vertices[i]];
            mesh.texCoords.push_back(uv[0]);
            mesh.texCoords.push_back(1.0f - uv[1]);
            continue;
        }
        const float* p = &mesh.positions[3 * (base + i)];
        mesh.texCoords.push_back(width > 0 ? static_cast<float>((turned.hi[0] - p[0]) / width)
                                           : kMiddle);
        mesh.texCoords.push_back(height > 0 ? static_cast<float>((turned.hi[1] - p[1]) / height)
                                            : kMiddle);
    }
}

}  // namespace

MeshResult prepareMesh(const std::vector<MeshPart>& parts) {
    MeshResult result;
    std::vector<UsedPart> used;
    std::size_t vertexTotal = 0;
    std::size_t indexTotal = 0;
    Bounds bounds;
    for (const MeshPart& part : parts) {
        UsedPart one = collectUsed(part);
        if (one.triangles.empty()) continue;
        for (std::uint32_t v : one.vertices) {
            const float* p = &part.positions[3 * v];
            for (int axis = 0; axis < 3; ++axis) {
                if (!std::isfinite(p[axis])) return {{}, "coordinates are not finite"};
                if (std::fabs(p[axis]) > kMaxCoordinate) return {{}, "coordinates are too large"};
            }
            bounds.add(p);
        }
        vertexTotal += one.vertices.size();
        indexTotal += one.triangles.size();
        used.push_back(std::move(one));
    }
    if (used.empty()) return {{}, "no triangles"};
    if (indexTotal > kMaxIndices || vertexTotal > kUnused) return {{}, "too many triangles"};

    double centre[3];
    double diagonalSquared = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = 0.5 * (bounds.lo[axis] + bounds.hi[axis]);
        const double extent = bounds.hi[axis] - bounds.lo[axis];
        diagonalSquared += extent * extent;
    }
    if (!(diagonalSquared > 0.0)) return {{}, "all its vertices lie at one point"};
    const double scale = kTeapotDiagonal / std::sqrt(diagonalSquared);

    ModelMesh& mesh = result.mesh;
    mesh.positions.reserve(3 * vertexTotal);
    mesh.normals.reserve(3 * vertexTotal);
    mesh.texCoords.reserve(2 * vertexTotal);
    mesh.indices.reserve(indexTotal);
    Bounds turned;
    std::vector<std::size_t> bases;
    for (const UsedPart& one : used) {
        const std::size_t base = mesh.vertexCount();
        bases.push_back(base);
        for (std::uint32_t v : one.vertices) {
            const float* p = &one.part->positions[3 * v];
            double q[3];
            for (int axis = 0; axis < 3; ++axis) q[axis] = (p[axis] - centre[axis]) * scale;
            turn(q);
            const float stored[3] = {float(q[0]), float(q[1]), float(q[2])};
            mesh.positions.insert(mesh.positions.end(), stored, stored + 3);
            turned.add(stored);
        }
        for (std::uint32_t index : one.triangles) {
            mesh.indices.push_back(static_cast<std::uint32_t>(base + index));
        }
        appendNormals(one, base, mesh);
    }
    for (std::size_t k = 0; k < used.size(); ++k) appendTexCoords(used[k], bases[k], turned, mesh);
    return result;
}
