// Where the user's settings, state and pictures live, from the XDG variables and $HOME.
#include "app/options/xdg_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

std::string xdgFolder(const std::string& variableValue, const std::string& home,
                      const std::string& underHome) {
    // The rules say a relative value is to be ignored, as if unset.
    if (!variableValue.empty() && variableValue.front() == '/') return variableValue;
    if (home.empty()) return "";
    return home + "/" + underHome;
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string homeFolder() { return environmentValue("HOME"); }

std::string configHome() {
    return xdgFolder(environmentValue("XDG_CONFIG_HOME"), homeFolder(), ".config");
}

std::string stateHome() {
    return xdgFolder(environmentValue("XDG_STATE_HOME"), homeFolder(), ".local/state");
}

bool makeFolders(const std::string& folder, unsigned mode) {
    if (folder.empty()) {
        errno = ENOENT;
        return false;
    }
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}
