// Writing the test cube as OBJ, STL, PLY, glTF and GLB, and the broken files the loader must
// refuse.
#include "tests/support/model_files.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using Vec = std::array<float, 3>;

// The unit cube's corners and its faces, each counter-clockwise from outside.
constexpr float kCorners[8][3] = {
    {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f},
    {0.5f, -0.5f, -0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, -0.5f},
};
// A flat side of the cube: the normal its four vertices share, and indices into kCorners that run
// around the quad.
struct Face {
    Vec normal;
    int corners[4];
};
constexpr Face kFaces[6] = {
    {{-1, 0, 0}, {0, 1, 2, 3}}, {{0, 1, 0}, {3, 2, 6, 7}}, {{1, 0, 0}, {7, 6, 5, 4}},
    {{0, -1, 0}, {4, 5, 1, 0}}, {{0, 0, 1}, {5, 6, 2, 1}}, {{0, 0, -1}, {7, 4, 0, 3}},
};
// Index of the +z face in kFaces. It must follow that face if the table is reordered, because
// cube() gives texture coordinates across the image to this face alone.
constexpr int kFrontFace = 4;

struct Vertex {
    Vec position;
    Vec normal;
    float u, v;  // OpenGL's convention: v = 0 at the image's bottom
};

// 24 vertices (4 per face) and 12 triangles of three vertex indices.
struct Cube {
    std::vector<Vertex> vertices;
    // Zero-based indices into vertices, three in a row for each triangle, so the writers step
    // through the list by 3.
    std::vector<std::uint32_t> triangles;
};

// Each face gets its own four vertices instead of sharing the eight corners, so a corner appears
// three times, once with each adjoining face's normal.
Cube cube() {
    Cube c;
    for (int f = 0; f < 6; ++f) {
        // Taken before the face's vertices are added, so it is the index of the first of them: 16
        // for face 4, whose triangles are then 16, 17, 18 and 16, 18, 19.
        const std::uint32_t base = static_cast<std::uint32_t>(c.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const float* p = kCorners[kFaces[f].corners[k]];
            // Faces other than the front one keep (0.5, 0.5) at all four vertices, so a texture
            // shows them the single point at its centre.
            Vertex vertex{{p[0], p[1], p[2]}, kFaces[f].normal, 0.5f, 0.5f};
            if (f == kFrontFace) {
                // Positions run from -0.5 to 0.5, so adding 0.5 gives 0 to 1. The corner (0.5,
                // -0.5, 0.5) gets u = 1, v = 0, the image's bottom right.
                vertex.u = p[0] + 0.5f;
                vertex.v = p[1] + 0.5f;
            }
            c.vertices.push_back(vertex);
        }
        // Cuts the quad along the diagonal from its first to its third vertex. Both halves keep
        // the order of the corners, and so stay counter-clockwise from outside.
        c.triangles.insert(c.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return c;
}

// Binary mode keeps line ends and raw bytes as they are on every platform, so the STL, PLY and GLB
// writers can use it too. The temporary stream closes at the end of the statement, before a caller
// returns the path.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Appends the value's bytes in the machine's own order, which has to be little-endian for the
// binary formats here. T sets how many bytes are written, so callers cast to the exact width the
// format wants.
template <typename T>
void put(std::string& bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

// Lays out an 80-byte header, a 32-bit count and 50 bytes per facet, so the cube's 12 facets take
// 84 + 600 = 684 bytes. The count is written as declared and not compared with facets.
std::string binaryStl(const std::vector<std::array<Vec, 4>>& facets, std::uint32_t declared) {
    // Spaces keep the header from starting with "solid", the word by which readers recognise an
    // ASCII STL.
    std::string bytes(80, ' ');
    put(bytes, declared);
    for (const auto& facet : facets) {
        // The normal is element 0 and the three corners follow, the order in which the format
        // stores them.
        for (const Vec& v : facet) {
            for (float c : v) put(bytes, c);
        }
        // The attribute byte count that ends each facet. Its 16-bit type matters: a plain 0 would
        // add four bytes and shift the facets after it.
        put(bytes, std::uint16_t{0});
    }
    return bytes;
}

// Undoes the indexing, since STL repeats the corners for each triangle. The first vertex's normal
// serves for the whole facet because a triangle never spans two faces.
std::vector<std::array<Vec, 4>> cubeFacets() {
    const Cube c = cube();
    std::vector<std::array<Vec, 4>> facets;
    for (std::size_t t = 0; t < c.triangles.size(); t += 3) {
        const Vertex& a = c.vertices[c.triangles[t]];
        facets.push_back({a.normal, a.position, c.vertices[c.triangles[t + 1]].position,
                          c.vertices[c.triangles[t + 2]].position});
    }
    return facets;
}

// Turns every three bytes into four characters and pads the end with '=', so the length is a
// multiple of four; empty input gives an empty string.
std::string base64(const std::string& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around to a huge number for fewer than
    // two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the casts to std::uint8_t, a byte of 0x80 or more would be negative where char
        // is signed, and its sign bits would spoil the other two bytes.
        const unsigned n = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) |
                           std::uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += table[(n >> shift) & 63];
    }
    if (i < bytes.size()) {
        // One byte left gives two characters and "==", two bytes give three and "=". A lone 'M'
        // (0x4D) yields the table entries 19 and 16, hence "TQ==".
        unsigned n = std::uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= std::uint8_t(bytes[i + 1]) << 8;
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The glTF buffer: positions, normals, optional texture coordinates, indices.
struct GltfBuffer {
    std::string bytes;
    // The root object is left open, because a .gltf and a .glb describe their buffer differently;
    // each writer appends its own "buffers" and the closing brace.
    std::string json;  // everything but "buffers"
};

// Packs the arrays one after another and notes each one's offset as it starts. With texture
// coordinates the blocks begin at 0, 288, 576 and 768 and end at 840 bytes; without them the
// indices begin at 576.
GltfBuffer gltfCube(CubeTexture texture) {
    const Cube c = cube();
    GltfBuffer g;
    for (const Vertex& v : c.vertices) {
        for (float x : v.position) put(g.bytes, x);
    }
    const std::size_t normalsAt = g.bytes.size();
    for (const Vertex& v : c.vertices) {
        for (float x : v.normal) put(g.bytes, x);
    }
    const std::size_t uvAt = g.bytes.size();
    if (texture == CubeTexture::Front) {
        // glTF puts v = 0 at the image's top.
        for (const Vertex& v : c.vertices) {
            put(g.bytes, v.u);
            put(g.bytes, 1.0f - v.v);
        }
    }
    const std::size_t indicesAt = g.bytes.size();
    // Sixteen bits are enough for 24 vertices, and the width must agree with componentType 5123
    // and the 2 bytes per index in the JSON below.
    for (std::uint32_t index : c.triangles) put(g.bytes, static_cast<std::uint16_t>(index));
    while (g.bytes.size() % 4 != 0) g.bytes += '\0';
    const std::size_t n = c.vertices.size();

    const bool textured = texture == CubeTexture::Front;
    std::ostringstream json;
    // The attribute numbers are positions in the accessors array. Texture coordinates come last
    // there and in bufferViews, though they lie before the indices in the buffer, so numbers 0 to
    // 2 hold with and without a texture.
    json << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1)"
         << (textured ? R"(,"TEXCOORD_0":3)" : "") << R"(},"indices":2}]}],)"
         << R"("bufferViews":[)"
         << R"({"buffer":0,"byteOffset":0,"byteLength":)" << normalsAt << "},"
         << R"({"buffer":0,"byteOffset":)" << normalsAt << R"(,"byteLength":)" << uvAt - normalsAt
         << "},"
         << R"({"buffer":0,"byteOffset":)" << indicesAt << R"(,"byteLength":)"
         << 2 * c.triangles.size() << "}";
    if (textured) {
        json << R"(,{"buffer":0,"byteOffset":)" << uvAt << R"(,"byteLength":)" << indicesAt - uvAt
             << "}";
    }
    // Counts are in elements, not bytes: 24 vectors and 36 indices. glTF requires min and max for
    // positions; they are fixed text here and must change along with kCorners.
    json << R"(],"accessors":[)"
         << R"({"bufferView":0,"componentType":5126,"count":)" << n
         << R"(,"type":"VEC3","min":[-0.5,-0.5,-0.5],"max":[0.5,0.5,0.5]},)"
         << R"({"bufferView":1,"componentType":5126,"count":)" << n << R"(,"type":"VEC3"},)"
         << R"({"bufferView":2,"componentType":5123,"count":)" << c.triangles.size()
         << R"(,"type":"SCALAR"})";
    if (textured) {
        json << R"(,{"bufferView":3,"componentType":5126,"count":)" << n << R"(,"type":"VEC2"})";
    }
    json << "]";
    g.json = json.str();
    return g;
}

}  // namespace

std::string writeCubeObj(const std::string& path, bool withNormals, CubeTexture texture) {
    const Cube c = cube();
    std::ostringstream obj;
    obj << "# unit cube written by the anaglyph tests\n";
    // Writes v, vn and vt once per vertex even where values repeat, so that one index serves all
    // three lists in the face lines.
    for (const Vertex& v : c.vertices) {
        obj << "v " << v.position[0] << ' ' << v.position[1] << ' ' << v.position[2] << '\n';
        if (withNormals)
            obj << "vn " << v.normal[0] << ' ' << v.normal[1] << ' ' << v.normal[2] << '\n';
        if (texture == CubeTexture::Front) obj << "vt " << v.u << ' ' << v.v << '\n';
    }
    for (std::size_t t = 0; t < c.triangles.size(); t += 3) {
        obj << 'f';
        for (std::size_t k = 0; k < 3; ++k) {
            // OBJ counts from 1, the cube's indices from 0.
            const std::uint32_t i = c.triangles[t + k] + 1;
            obj << ' ' << i;
            // The two slashes are written separately to give all four forms. For the first vertex
            // they are "1", "1/1" with texture, "1//1" with normals and "1/1/1" with both.
            if (texture == CubeTexture::Front || withNormals) obj << '/';
            if (texture == CubeTexture::Front) obj << i;
            if (withNormals) obj << '/' << i;
        }
        obj << '\n';
    }
    writeText(path, obj.str());
    return path;
}

std::string writeCubeAsciiStl(const std::string& path) {
    std::ostringstream stl;
    stl << "solid cube\n";
    for (const auto& facet : cubeFacets()) {
        stl << " facet normal " << facet[0][0] << ' ' << facet[0][1] << ' ' << facet[0][2]
            << "\n  outer loop\n";
        // Starts at 1 because element 0 is the normal, already written above.
        for (int k = 1; k < 4; ++k) {
            stl << "   vertex " << facet[k][0] << ' ' << facet[k][1] << ' ' << facet[k][2] << '\n';
        }
        stl << "  endloop\n endfacet\n";
    }
    stl << "endsolid cube\n";
    writeText(path, stl.str());
    return path;
}

std::string writeCubeBinaryStl(const std::string& path) {
    const auto facets = cubeFacets();
    writeText(path, binaryStl(facets, static_cast<std::uint32_t>(facets.size())));
    return path;
}

std::string writeCubePly(const std::string& path) {
    const Cube c = cube();
    std::ostringstream ply;
    ply << "ply\nformat ascii 1.0\ncomment unit cube written by the anaglyph tests\n"
        << "element vertex " << c.vertices.size() << "\nproperty float x\nproperty float y\n"
        << "property float z\nelement face " << c.triangles.size() / 3
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (const Vertex& v : c.vertices) {
        ply << v.position[0] << ' ' << v.position[1] << ' ' << v.position[2] << '\n';
    }
    // Each face line starts with its number of corners, as the list property in the header
    // demands.
    for (std::size_t t = 0; t < c.triangles.size(); t += 3) {
        ply << "3 " << c.triangles[t] << ' ' << c.triangles[t + 1] << ' ' << c.triangles[t + 2]
            << '\n';
    }
    writeText(path, ply.str());
    return path;
}

std::string writeCubeBinaryPly(const std::string& path) {
    const Cube c = cube();
    std::ostringstream header;
    header << "ply\nformat binary_little_endian 1.0\n"
           << "element vertex " << c.vertices.size() << "\nproperty float x\nproperty float y\n"
           << "property float z\nelement face " << c.triangles.size() / 3
           << "\nproperty list uchar int vertex_indices\nend_header\n";
    // The binary body starts right after the newline of end_header. The types put below must match
    // the header: 12 bytes for a vertex, 1 + 3 * 4 = 13 for a face.
    std::string bytes = header.str();
    for (const Vertex& v : c.vertices) {
        for (float x : v.position) put(bytes, x);
    }
    for (std::size_t t = 0; t < c.triangles.size(); t += 3) {
        put(bytes, std::uint8_t{3});
        for (std::size_t k = 0; k < 3; ++k)
            put(bytes, static_cast<std::int32_t>(c.triangles[t + k]));
    }
    writeText(path, bytes);
    return path;
}

std::string writeCubeGltf(const std::string& path, CubeTexture texture) {
    const GltfBuffer g = gltfCube(texture);
    // byteLength counts the decoded bytes, not the base64 characters: 840 bytes become 1120
    // characters when textured.
    writeText(path, g.json + R"(,"buffers":[{"byteLength":)" + std::to_string(g.bytes.size()) +
                        R"(,"uri":"data:application/octet-stream;base64,)" + base64(g.bytes) +
                        "\"}]}");
    return path;
}

std::string writeCubeGlb(const std::string& path, CubeTexture texture) {
    const GltfBuffer g = gltfCube(texture);
    // A buffer without a uri stands for the file's binary chunk. The JSON is padded with spaces to
    // a multiple of four before its length is written below; gltfCube() has already padded the
    // buffer.
    std::string json =
        g.json + R"(,"buffers":[{"byteLength":)" + std::to_string(g.bytes.size()) + "}]}";
    while (json.size() % 4 != 0) json += ' ';
    std::string bytes;
    put(bytes, std::uint32_t{0x46546C67});  // "glTF"
    put(bytes, std::uint32_t{2});
    // The whole file's length: the 12-byte header, then an 8-byte chunk header before each of the
    // two chunks.
    put(bytes, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + g.bytes.size()));
    put(bytes, static_cast<std::uint32_t>(json.size()));
    put(bytes, std::uint32_t{0x4E4F534A});  // "JSON"
    bytes += json;
    put(bytes, static_cast<std::uint32_t>(g.bytes.size()));
    put(bytes, std::uint32_t{0x004E4942});  // "BIN\0"
    bytes += g.bytes;
    writeText(path, bytes);
    return path;
}

std::string writeBinaryStlTriangle(const std::string& path, float x, float y, float z) {
    const std::vector<std::array<Vec, 4>> facets = {
        {Vec{0, 0, 1}, Vec{0, 0, 0}, Vec{1, 0, 0}, Vec{x, y, z}}};
    writeText(path, binaryStl(facets, 1));
    return path;
}

std::string writeTruncatedBinaryStl(const std::string& path) {
    std::string bytes = binaryStl(cubeFacets(), 12);
    // Leaves 654 of 684 bytes: the twelfth facet keeps 20 of its 50, its normal and two
    // coordinates of its first corner, while the header still declares 12.
    bytes.resize(bytes.size() - 30);  // the last facet is cut short
    writeText(path, bytes);
    return path;
}

std::string writeTextFile(const std::string& path, const std::string& text) {
    writeText(path, text);
    return path;
}

// Clears what an earlier run left under the same name, so tests that may run side by side need
// different names. A folder that does not exist yet is no error.
std::string scratchFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(ANAGLYPH_TEST_ARTIFACTS) / "models" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}
