#pragma once
// The mesh the fake reading process sends for "mesh N": every value a
// function of its place, so a test knows what must arrive.

#include <cstddef>

#include "model/model_mesh.h"

inline ModelMesh fakeMesh(std::size_t vertices) {
    ModelMesh mesh;
    for (std::size_t i = 0; i < vertices; ++i) {
        const float f = static_cast<float>(i % 1000) / 1000.0f;
        mesh.positions.insert(mesh.positions.end(), {f, -f, 0.5f * f});
        mesh.normals.insert(mesh.normals.end(), {0.0f, 1.0f, 0.0f});
        mesh.texCoords.insert(mesh.texCoords.end(), {f, 1.0f - f});
    }
    for (std::size_t i = 0; i + 2 < vertices; i += 3) {
        for (std::size_t k = 0; k < 3; ++k)
            mesh.indices.push_back(static_cast<std::uint32_t>(i + k));
    }
    return mesh;
}
