// The reading process's half of the pipe: writing a mesh or an error back to the viewer.
#include "model/import_protocol.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

template <typename T>
bool writeVector(int fd, const std::vector<T>& values) {
    // The count is always 64 bits wide, as the receiver reads exactly eight bytes before the
    // elements; an empty vector sends a count of 0 and nothing more.
    const std::uint64_t count = values.size();
    return writeAll(fd, &count, sizeof(count)) &&
           writeAll(fd, values.data(), values.size() * sizeof(T));
}

}  // namespace

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        // Interrupted before any byte went out: the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // A pipe may take only part of the data, so the next round goes on behind what was taken.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeImportResult(int fd, const MeshResult& result) {
    if (!result.ok()) {
        const ImportReply reply = ImportReply::Error;
        const std::vector<char> text(result.error.begin(), result.error.end());
        return writeAll(fd, &reply, sizeof(reply)) && writeVector(fd, text);
    }
    const ImportReply reply = ImportReply::Mesh;
    const ModelMesh& m = result.mesh;
    // The order must match readReply, which tells the arrays apart by position alone; the first
    // failed write skips the rest.
    return writeAll(fd, &reply, sizeof(reply)) && writeVector(fd, m.positions) &&
           writeVector(fd, m.normals) && writeVector(fd, m.texCoords) && writeVector(fd, m.indices);
}
