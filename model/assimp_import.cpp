// Assimp's part of the reading process: the file's meshes become the parts the preparation joins.
#include "model/assimp_import.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <vector>

#include "model/mesh_preparation.h"
#include "model/reason_text.h"

namespace {

// Triangulate: polygons become triangles (points and lines are skipped
// below). PreTransformVertices: the node hierarchy of glTF and others is
// applied, so the joined meshes stand where the file puts them.
constexpr unsigned kImportFlags = aiProcess_Triangulate | aiProcess_PreTransformVertices;

MeshPart partOf(const aiMesh& mesh) {
    MeshPart part;
    part.positions.reserve(3 * mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        const aiVector3D& v = mesh.mVertices[i];
        part.positions.insert(part.positions.end(), {v.x, v.y, v.z});
    }
    if (mesh.HasNormals()) {
        part.normals.reserve(3 * mesh.mNumVertices);
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            const aiVector3D& n = mesh.mNormals[i];
            part.normals.insert(part.normals.end(), {n.x, n.y, n.z});
        }
    }
    if (mesh.HasTextureCoords(0)) {
        part.texCoords.reserve(2 * mesh.mNumVertices);
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            const aiVector3D& uv = mesh.mTextureCoords[0][i];
            part.texCoords.insert(part.texCoords.end(), {uv.x, uv.y});
        }
    }
    part.triangles.reserve(3 * mesh.mNumFaces);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) continue;  // a point or a line: nothing to fill
        part.triangles.insert(part.triangles.end(),
                              {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
    }
    return part;
}

}  // namespace

MeshResult importAndPrepare(const std::string& path) {
    // No logger is created, so Assimp writes nothing to the terminal itself.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, kImportFlags);
    if (scene == nullptr) {
        return {{}, "not a model file Assimp can read: " + oneLine(importer.GetErrorString())};
    }
    std::vector<MeshPart> parts;
    parts.reserve(scene->mNumMeshes);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        if (scene->mMeshes[m] != nullptr) parts.push_back(partOf(*scene->mMeshes[m]));
    }
    importer.FreeScene();
    return prepareMesh(parts);
}
