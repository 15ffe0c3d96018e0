// A stand-in for anaglyph-import that speaks the same pipe protocol but
// sends what a damaged reading process might: the model file it is given
// holds one word that says what to do (and, for some, a number).
//   mesh N          a whole, valid mesh of N vertices (in triangles)
//   reason          the reason "no triangles"
//   escape          a reason with a line break and a terminal escape in it
//   huge-length     a mesh whose first array claims 2^60 floats
//   huge-then-more  the same, then it goes on writing until the pipe breaks
//   stream N        positions of N floats, sent piece by piece (it holds little itself)
//   huge-reason     a reason that claims a terabyte
//   index A B C     one triangle with these indices on three vertices
//   nan             a triangle with a NaN coordinate
//   far             a triangle with a coordinate far outside the prepared size
//   mismatch        normals for fewer vertices than there are positions
//   short           half of the positions, then the process ends
//   extra           a whole mesh followed by a stray byte
//   stall           the reply byte and half a count, then it hangs
//   hang            nothing at all, for ever
//   linger          a whole mesh, then it closes the pipe and hangs
//   slow MS         a whole mesh after MS milliseconds
//   abort           abort()
//   greedy          tries to allocate a gigabyte under its memory limit
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "model/import_child.h"
#include "model/import_protocol.h"
#include "tests/model/fake_mesh.h"

namespace {

constexpr int kOut = kImportResultFd;

void sendCount(std::uint64_t count) { writeAll(kOut, &count, sizeof(count)); }
void sendReply(ImportReply reply) { writeAll(kOut, &reply, sizeof(reply)); }
void sendMesh(const ModelMesh& mesh) { writeImportResult(kOut, MeshResult{mesh, ""}); }

[[noreturn]] void hang() {
    for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
    ImportRequest request;
    if (!parseImportRequest(argc, argv, request) || !enterImportProcess(request)) return 2;
    std::ifstream file(request.file);
    std::string mode;
    file >> mode;
    if (mode == "mesh") {
        std::size_t vertices = 0;
        file >> vertices;
        sendMesh(fakeMesh(vertices));
    } else if (mode == "reason") {
        writeImportResult(kOut, MeshResult{{}, "no triangles"});
    } else if (mode == "escape") {
        writeImportResult(kOut, MeshResult{{}, "bad\nfile \x1b[31mred"});
    } else if (mode == "huge-length") {
        sendReply(ImportReply::Mesh);
        sendCount(std::uint64_t{1} << 60);
    } else if (mode == "huge-then-more") {
        sendReply(ImportReply::Mesh);
        sendCount(std::uint64_t{1} << 60);
        const std::vector<char> more(std::size_t{1} << 20, '\0');
        for (;;) writeAll(kOut, more.data(), more.size());  // until the viewer hangs up
    } else if (mode == "stream") {
        std::uint64_t floats = 0;
        file >> floats;
        sendReply(ImportReply::Mesh);
        sendCount(floats);
        const std::vector<float> piece(std::size_t{1} << 18, 0.25f);
        for (std::uint64_t sent = 0; sent < floats; sent += piece.size()) {
            if (!writeAll(kOut, piece.data(), piece.size() * sizeof(float))) break;
        }
    } else if (mode == "huge-reason") {
        sendReply(ImportReply::Error);
        sendCount(std::uint64_t{1} << 40);
    } else if (mode == "index") {
        ModelMesh mesh = fakeMesh(3);
        for (std::uint32_t& index : mesh.indices) file >> index;
        sendMesh(mesh);
    } else if (mode == "nan" || mode == "far") {
        ModelMesh mesh = fakeMesh(3);
        mesh.positions[4] = mode == "nan" ? std::nanf("") : 1e6f;
        sendMesh(mesh);
    } else if (mode == "mismatch") {
        ModelMesh mesh = fakeMesh(6);
        mesh.normals.resize(9);
        sendMesh(mesh);
    } else if (mode == "short") {
        const ModelMesh mesh = fakeMesh(3000);
        sendReply(ImportReply::Mesh);
        sendCount(mesh.positions.size());
        writeAll(kOut, mesh.positions.data(), mesh.positions.size() * sizeof(float) / 2);
    } else if (mode == "extra") {
        sendMesh(fakeMesh(3));
        writeAll(kOut, "x", 1);
    } else if (mode == "stall") {
        sendReply(ImportReply::Mesh);
        writeAll(kOut, "\x09\0\0", 3);
        hang();
    } else if (mode == "hang") {
        hang();
    } else if (mode == "linger") {
        sendMesh(fakeMesh(3));
        close(kOut);
        hang();
    } else if (mode == "slow") {
        int milliseconds = 0;
        file >> milliseconds;
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        sendMesh(fakeMesh(3));
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "greedy") {
        // Address space only: the pages are never touched.
        void* huge = std::malloc(std::size_t{1} << 30);
        writeImportResult(kOut, MeshResult{{}, huge != nullptr ? "allocated" : "out of memory"});
        std::free(huge);
    } else {
        return 3;
    }
    return 0;
}
