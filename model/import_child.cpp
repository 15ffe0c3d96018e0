// The reading process's own start: its command line, dying with the viewer, a limit on its
// address space, and the one result it writes back.
#include "model/import_child.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "model/import_protocol.h"

namespace {

bool parseNumber(const char* text, std::uintmax_t& value) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0';
}

// This process's address space now: a fresh process maps only itself and
// its libraries, not what the viewer had reserved.
std::uintmax_t currentAddressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::uintmax_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

bool parseImportRequest(int argc, char** argv, ImportRequest& request) {
    std::uintmax_t parent = 0;
    if (argc != 4 || argv[1][0] == '\0' || !parseNumber(argv[2], request.memoryBytes) ||
        !parseNumber(argv[3], parent) || parent == 0) {
        return false;
    }
    request.file = argv[1];
    request.parent = static_cast<pid_t>(parent);
    return true;
}

bool enterImportProcess(const ImportRequest& request) {
    // Should the viewer be killed, the read stops too.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != request.parent) return false;
    close_range(kImportResultFd + 1, ~0U, 0);
    if (request.memoryBytes != 0) {
        const rlim_t cap = static_cast<rlim_t>(currentAddressSpace() + request.memoryBytes);
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
    }
    return true;
}

int serveImport(int argc, char** argv, ImportFunction import) {
    ImportRequest request;
    if (!parseImportRequest(argc, argv, request)) {
        std::fputs("anaglyph-import reads a model file for anaglyph; it is not run by hand\n",
                   stderr);
        return 2;
    }
    if (!enterImportProcess(request)) return 1;
    return writeImportResult(kImportResultFd, import(request.file)) ? 0 : 1;
}
