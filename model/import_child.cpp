// The reading process's own start: its command line, dying with the viewer, closing what it
// inherited, a limit on its address space, and the one result it writes back.
#include "model/import_child.h"

#include <dirent.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "model/import_protocol.h"
#include "model/reason_text.h"

namespace {

// Without /proc, descriptors are closed up to the open-file limit, and no
// further than this: a limit of millions would cost seconds of system calls.
constexpr rlim_t kMostDescriptorsTried = rlim_t{1} << 16;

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

int systemCloseRange(unsigned first, unsigned last) { return close_range(first, last, 0); }
int systemGetAddressLimit(rlimit& limit) { return getrlimit(RLIMIT_AS, &limit); }
int systemSetAddressLimit(const rlimit& limit) { return setrlimit(RLIMIT_AS, &limit); }

// The open descriptors from `first` on, as /proc lists them; false without /proc.
bool listedDescriptors(int first, std::vector<int>& found) {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return false;
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9' && fd >= first && fd != own) {
            found.push_back(fd);
        }
    }
    closedir(folder);
    return true;
}

}  // namespace

EntryCalls systemEntryCalls() {
    return {systemCloseRange, systemGetAddressLimit, systemSetAddressLimit};
}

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

void closeDescriptorsFrom(int first, const EntryCalls& calls) {
    if (calls.closeRange(static_cast<unsigned>(first), ~0U) == 0) return;
    std::vector<int> open;
    if (listedDescriptors(first, open)) {
        for (const int fd : open) close(fd);
        return;
    }
    rlimit files{};
    const rlim_t last = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                            ? std::min(files.rlim_cur, kMostDescriptorsTried)
                            : kMostDescriptorsTried;
    for (rlim_t fd = static_cast<rlim_t>(first); fd < last; ++fd) close(static_cast<int>(fd));
}

std::string limitAddressSpace(std::uintmax_t moreBytes, const EntryCalls& calls) {
    rlim_t cap = static_cast<rlim_t>(currentAddressSpace() + moreBytes);
    // A lower limit that the user set (ulimit -v) holds the read tighter
    // still; raising it is not ours to do. The soft limit is never above the
    // hard one, so a cap within it may always be set.
    rlimit current{};
    if (calls.getAddressLimit(current) == 0 && current.rlim_cur != RLIM_INFINITY) {
        cap = std::min(cap, current.rlim_cur);
    }
    const rlimit limit{cap, cap};
    if (calls.setAddressLimit(limit) == 0) return "";
    return "cannot limit the model reader's memory (" + oneLine(std::strerror(errno)) + ")";
}

bool enterImportProcess(const ImportRequest& request, std::string& refusal,
                        const EntryCalls& calls) {
    // Should the viewer be killed, the read stops too.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != request.parent) return false;
    closeDescriptorsFrom(kImportResultFd + 1, calls);
    refusal.clear();
    if (request.memoryBytes != 0) refusal = limitAddressSpace(request.memoryBytes, calls);
    return true;
}

int serveImport(int argc, char** argv, ImportFunction import, const EntryCalls& calls) {
    ImportRequest request;
    if (!parseImportRequest(argc, argv, request)) {
        std::fputs("anaglyph-import reads a model file for anaglyph; it is not run by hand\n",
                   stderr);
        return 2;
    }
    std::string refusal;
    if (!enterImportProcess(request, refusal, calls)) return 1;
    const MeshResult result = refusal.empty() ? import(request.file) : MeshResult{{}, refusal};
    return writeImportResult(kImportResultFd, result) ? 0 : 1;
}
