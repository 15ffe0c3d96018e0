#pragma once
// Model files the tests write for themselves: a unit cube (corners at ±0.5,
// 12 triangles, counter-clockwise seen from outside, each face with its own
// four vertices) in every format the viewer is meant to open, and broken
// files. data/README.md describes them.

#include <string>

// Texture coordinates of the cube's front face (+z, seen from +z with y up):
// the image stands upright and unmirrored there.
enum class CubeTexture { None, Front };

// Each writes the file and returns its path.
std::string writeCubeObj(const std::string& path, bool withNormals, CubeTexture texture);
std::string writeCubeAsciiStl(const std::string& path);
std::string writeCubeBinaryStl(const std::string& path);
std::string writeCubePly(const std::string& path);                        // ASCII PLY, no normals
std::string writeCubeBinaryPly(const std::string& path);                  // little-endian PLY
std::string writeCubeGltf(const std::string& path, CubeTexture texture);  // .gltf, data: URI
std::string writeCubeGlb(const std::string& path, CubeTexture texture);   // binary glTF

// A binary STL of the given triangles' corners written as they are, for
// coordinates no sane file holds (NaN, huge).
std::string writeBinaryStlTriangle(const std::string& path, float x, float y, float z);
// A binary STL whose header promises more triangles than the file holds.
std::string writeTruncatedBinaryStl(const std::string& path);
std::string writeTextFile(const std::string& path, const std::string& text);
// A fresh empty folder under the build's test scratch space, removed by nobody
// in particular (the build dir is scratch).
std::string scratchFolder(const std::string& name);
