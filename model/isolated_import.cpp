#include "model/isolated_import.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

namespace {

enum class Kind : std::uint8_t { Mesh = 1, Error = 2 };

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

template <typename T>
bool writeVector(int fd, const std::vector<T>& values) {
    const std::uint64_t count = values.size();
    return writeAll(fd, &count, sizeof(count)) &&
           writeAll(fd, values.data(), values.size() * sizeof(T));
}

template <typename T>
bool readVector(int fd, std::vector<T>& values) {
    std::uint64_t count = 0;
    if (!readAll(fd, &count, sizeof(count))) return false;
    values.resize(count);
    return readAll(fd, values.data(), count * sizeof(T));
}

bool writeResult(int fd, const MeshResult& result) {
    if (!result.ok()) {
        const Kind kind = Kind::Error;
        const std::vector<char> text(result.error.begin(), result.error.end());
        return writeAll(fd, &kind, sizeof(kind)) && writeVector(fd, text);
    }
    const Kind kind = Kind::Mesh;
    const ModelMesh& m = result.mesh;
    return writeAll(fd, &kind, sizeof(kind)) && writeVector(fd, m.positions) &&
           writeVector(fd, m.normals) && writeVector(fd, m.texCoords) && writeVector(fd, m.indices);
}

bool readResult(int fd, MeshResult& result) {
    Kind kind{};
    if (!readAll(fd, &kind, sizeof(kind))) return false;
    if (kind == Kind::Error) {
        std::vector<char> text;
        if (!readVector(fd, text)) return false;
        result.error.assign(text.begin(), text.end());
        return !result.error.empty();
    }
    ModelMesh& m = result.mesh;
    return kind == Kind::Mesh && readVector(fd, m.positions) && readVector(fd, m.normals) &&
           readVector(fd, m.texCoords) && readVector(fd, m.indices);
}

// The child's address space now, so the limit adds to what fork gave it.
std::uintmax_t currentAddressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::uintmax_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void runChild(int fd, const std::function<MeshResult()>& import,
                           const ImportLimits& limits) {
    if (limits.memoryBytes != 0) {
        const rlim_t cap = static_cast<rlim_t>(currentAddressSpace() + limits.memoryBytes);
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
    }
    alarm(limits.seconds);  // SIGALRM ends it, as its default does
    // What a failing reader writes (Assimp's assertions) must not reach the
    // user's terminal: the viewer says it in one line of its own.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        close(quiet);
    }
    const bool sent = writeResult(fd, import());
    // _exit: neither the parent's atexit handlers nor its streams run here.
    _exit(sent ? 0 : 1);
}

std::string failureOf(int status) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "reading it took too long";
    if (WIFSIGNALED(status)) {
        return std::string("Assimp's reader broke down on it (") + strsignal(WTERMSIG(status)) +
               ")";
    }
    return "Assimp's reader broke down on it";
}

}  // namespace

MeshResult runIsolated(const std::function<MeshResult()>& import, const ImportLimits& limits) {
    int fds[2];
    if (pipe(fds) != 0) return import();  // no pipe to spare: read it here, unguarded
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return import();
    }
    if (child == 0) {
        close(fds[0]);
        runChild(fds[1], import, limits);
    }
    close(fds[1]);
    MeshResult result;
    const bool complete = readResult(fds[0], result);
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (complete && WIFEXITED(status) && WEXITSTATUS(status) == 0) return result;
    return {{}, failureOf(status)};
}
