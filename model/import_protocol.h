#pragma once

#include <cstdint>

#include "model/model_mesh.h"

// What the reading process hands back to the viewer, on one descriptor:
// a reply byte, then for an error its text, for a mesh its positions,
// normals, texture coordinates and indices; each array as a 64-bit element
// count followed by the elements in this machine's byte order.

// The descriptor the reading process finds its end of the pipe on (its
// standard output and error go to /dev/null: a reader's chatter must not
// mix into the result).
constexpr int kImportResultFd = 3;

enum class ImportReply : std::uint8_t { Mesh = 1, Error = 2 };

// Writes all of it; false when the pipe broke.
bool writeAll(int fd, const void* data, std::size_t size);
bool writeImportResult(int fd, const MeshResult& result);
