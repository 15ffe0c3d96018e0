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
//   own-pipe        the reason "own pipe ends: N", N the descriptors it was started
//                   with (before its own start closes any) that are its pipe's other end
//   no-close-range  starts as on a kernel without close_range; the reason
//                   "inherited K, left L": descriptors beyond the pipe before and after
//   no-memory-cap   serves a read whose memory limit cannot be set
//   low-limit       lowers its own memory limit (soft and hard, as ulimit -v does)
//                   below the one asked for, starts, and says "capped at the lower
//                   limit" when that is the limit it got
//   flood-then-note a reply the viewer refuses, then writing on until the pipe is
//                   closed: then it writes FILE.closed and exits
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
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

// What each descriptor beyond the pipe's is, as /proc names it ("pipe:[123]", a path).
std::vector<std::string> descriptorsBeyondThePipe() {
    std::vector<std::string> found;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return found;
    while (const dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= kOut || fd == dirfd(folder)) continue;
        char target[256] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) >= 0) found.push_back(target);
    }
    closedir(folder);
    return found;
}

std::string descriptorName(int fd) {
    char target[256] = {};
    readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    return target;
}

int failWith(int error) {
    errno = error;
    return -1;
}

MeshResult smallMesh(const std::string&) { return {fakeMesh(3), ""}; }

// A start whose close_range and whose memory limit are not there.
EntryCalls withoutCloseRange() {
    EntryCalls calls = systemEntryCalls();
    calls.closeRange = [](unsigned, unsigned) { return failWith(ENOSYS); };
    return calls;
}
EntryCalls withoutMemoryCap() {
    EntryCalls calls = systemEntryCalls();
    calls.setAddressLimit = [](const rlimit&) { return failWith(EPERM); };
    return calls;
}

std::uintmax_t addressSpaceNow() {
    std::uintmax_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

int main(int argc, char** argv) {
    ImportRequest request;
    if (!parseImportRequest(argc, argv, request)) return 2;
    // The order is read before the start closes descriptors, some orders
    // being about that start.
    std::stringstream file;
    file << std::ifstream(request.file).rdbuf();
    std::string mode;
    file >> mode;
    if (mode == "no-memory-cap") return serveImport(argc, argv, smallMesh, withoutMemoryCap());
    if (mode == "own-pipe") {
        int ends = 0;
        for (const std::string& name : descriptorsBeyondThePipe()) {
            ends += name == descriptorName(kOut) ? 1 : 0;
        }
        std::string refusal;
        if (!enterImportProcess(request, refusal)) return 2;
        writeImportResult(kOut, MeshResult{{}, "own pipe ends: " + std::to_string(ends)});
        return 0;
    }
    if (mode == "no-close-range") {
        const std::size_t inherited = descriptorsBeyondThePipe().size();
        std::string refusal;
        if (!enterImportProcess(request, refusal, withoutCloseRange())) return 2;
        writeImportResult(kOut, MeshResult{{},
                                           "inherited " + std::to_string(inherited) + ", left " +
                                               std::to_string(descriptorsBeyondThePipe().size())});
        return 0;
    }
    if (mode == "low-limit") {
        const rlim_t lower = addressSpaceNow() + (rlim_t{512} << 20);
        const rlimit own{lower, lower};
        if (request.memoryBytes <= (std::uintmax_t{512} << 20) || setrlimit(RLIMIT_AS, &own) != 0) {
            return 3;
        }
        std::string refusal;
        if (!enterImportProcess(request, refusal)) return 2;
        rlimit got{};
        getrlimit(RLIMIT_AS, &got);
        const bool capped = refusal.empty() && got.rlim_cur == lower && got.rlim_max == lower;
        writeImportResult(kOut,
                          MeshResult{{}, capped ? "capped at the lower limit" : "not capped"});
        return 0;
    }
    std::string refusal;
    if (!enterImportProcess(request, refusal) || !refusal.empty()) return 2;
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
    } else if (mode == "flood-then-note") {
        std::signal(SIGPIPE, SIG_IGN);
        sendReply(ImportReply::Mesh);
        sendCount(std::uint64_t{1} << 60);
        const std::vector<char> more(std::size_t{1} << 20, '\0');
        while (writeAll(kOut, more.data(), more.size())) {
        }
        std::ofstream(request.file + ".closed") << "the viewer closed the pipe\n";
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
