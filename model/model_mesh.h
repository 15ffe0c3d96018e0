#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One mesh of a model file as a loader hands it over: any size, anywhere,
// possibly without normals or texture coordinates.
struct MeshPart {
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> normals;    // x, y, z per vertex, or empty
    std::vector<float> texCoords;  // u, v per vertex (v = 0 at the image's bottom), or empty
    std::vector<std::uint32_t> triangles;  // three vertex indices per triangle
};

// The arrays the GPU draws: all parts joined, centred, scaled to the teapot's
// size and turned to face the viewer. Texture coordinates are in the camera
// texture's convention: t = 0 is the image's first (top) row.
struct ModelMesh {
    std::vector<float> positions;        // x, y, z per vertex
    std::vector<float> normals;          // unit length, x, y, z per vertex
    std::vector<float> texCoords;        // s, t per vertex
    std::vector<std::uint32_t> indices;  // three per triangle

    std::size_t vertexCount() const { return positions.size() / 3; }
    std::size_t triangleCount() const { return indices.size() / 3; }
};

// A prepared mesh, or why there is none (a short reason a user can read).
struct MeshResult {
    ModelMesh mesh;
    std::string error;
    bool ok() const { return error.empty(); }
};
