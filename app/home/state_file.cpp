// The remembered state on disk: read with damage set aside, written whole or not at all.
#include "app/home/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

#include "app/options/small_file.h"
#include "app/options/xdg_paths.h"

namespace {

// The state is a few hundred bytes; more is not a state file.
constexpr std::size_t kLargestStateFile = 64 * 1024;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string stateFilePath() {
    const std::string home = stateHome();
    return home.empty() ? "" : home + "/anaglyph/state";
}

RememberedState loadStateFile(const std::string& path, std::ostream& err, bool* remember) {
    if (remember != nullptr) *remember = true;
    std::string text;
    std::string why;
    if (!readSmallFile(path, kLargestStateFile, text, why)) {
        if (errno == ENOENT) return RememberedState{};  // the first run with --remember
        // Too large is damaged text like any other; anything else is no file
        // of ours to move, and writing over it would fail or clobber it.
        if (errno != EFBIG) {
            err << "anaglyph: cannot read the remembered state " << path << " (" << why
                << "); nothing is remembered this run" << std::endl;
            if (remember != nullptr) *remember = false;
            return RememberedState{};
        }
    } else {
        const StateRead read = parseStateText(text);
        if (read.ok) return read.state;
        why = read.error;
    }
    const std::string bad = path + ".bad";
    const bool kept = std::rename(path.c_str(), bad.c_str()) == 0;
    err << "anaglyph: the remembered state " << path << " is damaged (" << why << "); "
        << (kept ? "kept as " + bad + ", " : "") << "starting from the defaults" << std::endl;
    return RememberedState{};
}

bool writeStateFile(const std::string& path, const std::string& text, std::string& error) {
    const std::string folder = folderOf(path);
    if (!makeFolders(folder, 0700)) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    temporary = name.data();
    const bool written = writeAllBytes(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name is on the disk once the folder is.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}
