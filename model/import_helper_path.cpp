// Finding the reading process's program: beside the running executable, or in
// ../libexec/anaglyph/ from it for an installed viewer.
#include "model/import_helper_path.h"

#include <unistd.h>

#include <climits>

std::string importHelperPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) return "";
    const std::string exe(self, static_cast<std::size_t>(length));
    const std::string folder = exe.substr(0, exe.find_last_of('/') + 1);
    if (folder.empty()) return "";
    for (const std::string& candidate :
         {folder + kImportHelperName, folder + "../libexec/anaglyph/" + kImportHelperName}) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}
