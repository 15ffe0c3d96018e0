// The viewer's check of a mesh the reading process sent back, before any of it reaches GL.
#include "model/received_mesh_check.h"

#include <algorithm>
#include <cmath>

#include "model/mesh_preparation.h"
#include "model/teapot_size.h"

namespace {

// The preparation centres a model and scales its diagonal to the teapot's,
// so no coordinate lies farther out than that diagonal.
constexpr float kMaxPreparedCoordinate = static_cast<float>(kTeapotDiagonal);

bool allFinite(const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

bool meshCanBeDrawn(const ModelMesh& mesh) {
    const std::size_t vertices = mesh.vertexCount();
    if (vertices == 0 || mesh.positions.size() != 3 * vertices) return false;
    if (mesh.normals.size() != mesh.positions.size()) return false;
    if (mesh.texCoords.size() != 2 * vertices) return false;
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) return false;
    if (mesh.indices.size() > kMaxIndices) return false;
    const bool indicesInRange = std::all_of(mesh.indices.begin(), mesh.indices.end(),
                                            [&](std::uint32_t i) { return i < vertices; });
    if (!indicesInRange) return false;
    const bool positionsInside =
        std::all_of(mesh.positions.begin(), mesh.positions.end(),
                    [](float v) { return std::fabs(v) <= kMaxPreparedCoordinate; });
    return positionsInside && allFinite(mesh.normals) && allFinite(mesh.texCoords);
}
