#include "model/model_loader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <sys/stat.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "model/isolated_import.h"
#include "model/mesh_preparation.h"
#include "model/ply_header_check.h"

namespace {

// Assimp's own message can run over lines and pages; the user gets one line.
constexpr std::size_t kMaxReasonLength = 200;

// Triangulate: polygons become triangles (points and lines are skipped
// below). PreTransformVertices: the node hierarchy of glTF and others is
// applied, so the joined meshes stand where the file puts them.
constexpr unsigned kImportFlags = aiProcess_Triangulate | aiProcess_PreTransformVertices;

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > kMaxReasonLength) text = text.substr(0, kMaxReasonLength) + "...";
    return text;
}

// What the file system, and a look at the header, say before Assimp is
// asked; empty when it may be read.
std::string fileProblem(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? "no such file" : oneLine(std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) return "is a directory";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (!std::ifstream(path, std::ios::binary)) return "cannot be opened for reading";
    if (info.st_size == 0) return "the file is empty";
    std::ifstream file(path, std::ios::binary);
    std::string start(kPlyHeaderBytes, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));
    return plyHeaderProblem(start, static_cast<std::uintmax_t>(info.st_size));
}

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

// Assimp and the preparation, in whichever process runs it.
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

// Sanitizer builds reserve terabytes of address space up front; a limit on
// it would only stop them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
#else
constexpr bool kAddressSpaceLimited = true;
#endif

// A million triangles load in well under a second and take a few hundred
// megabytes; these stop only a reader that has lost its way.
constexpr unsigned kImportSeconds = 120;
constexpr std::uintmax_t kMinImportMemory = std::uintmax_t{4} << 30;
constexpr std::uintmax_t kImportMemoryPerFileByte = 64;

}  // namespace

MeshResult loadModelFile(const std::string& path) {
    if (std::string problem = fileProblem(path); !problem.empty()) return {{}, problem};
    struct stat info {};
    stat(path.c_str(), &info);
    const std::uintmax_t fileBytes = static_cast<std::uintmax_t>(info.st_size);
    const ImportLimits limits{kImportSeconds,
                              kAddressSpaceLimited
                                  ? std::max(kMinImportMemory, kImportMemoryPerFileByte * fileBytes)
                                  : 0};
    return runIsolated([&path] { return importAndPrepare(path); }, limits);
}

std::string modelLoadMessage(const std::string& path, const std::string& reason) {
    return "Cannot load model " + path + ": " + reason;
}

std::string modelMenuLabel(const std::string& path) {
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}
