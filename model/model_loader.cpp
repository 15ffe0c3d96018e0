// Loading a model file: the checks before any reading, the read in its own process, and the
// lines and menu label the user sees.
#include "model/model_loader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "model/import_helper_path.h"
#include "model/isolated_import.h"
#include "model/ply_header_check.h"
#include "model/reason_text.h"
#include "model/utf8_text.h"

namespace {

// What the file system, and a look at the header, say before Assimp is
// asked; empty when it may be read.
std::string fileProblem(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? "no such file" : oneLine(std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) return "is a directory";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (!std::ifstream(path, std::ios::binary)) return "cannot be opened for reading";
    if (info.st_size == 0) return "the file is empty";
    std::ifstream file(path, std::ios::binary);
    std::string start(kPlyHeaderBytes, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));
    return plyHeaderProblem(start, static_cast<std::uintmax_t>(info.st_size));
}

// Sanitizer builds reserve terabytes of address space up front; a limit on
// it would only stop them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
#else
constexpr bool kAddressSpaceLimited = true;
#endif

}  // namespace

MeshResult loadModelFile(const std::string& path, const std::function<void()>& onSlow) {
    if (std::string problem = fileProblem(path); !problem.empty()) return {{}, problem};
    struct stat info {};
    stat(path.c_str(), &info);
    const std::uintmax_t fileBytes = static_cast<std::uintmax_t>(info.st_size);
    return runIsolated(
        {importHelperPath(), path, importLimitsFor(fileBytes, kAddressSpaceLimited), onSlow});
}

std::string modelReadingNotice(const std::string& path) { return "Reading " + path + " ..."; }

std::string modelLoadMessage(const std::string& path, const std::string& reason) {
    return "Cannot load model " + path + ": " + reason;
}

std::string modelMenuLabel(const std::string& path) {
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const std::size_t slash = name.find_last_of('/');
    return latin1FromUtf8(slash == std::string::npos ? name : name.substr(slash + 1));
}
