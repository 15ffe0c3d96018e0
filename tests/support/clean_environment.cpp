// Clearing the variables that steer the viewer for a test, and putting them back.
#include "tests/support/clean_environment.h"

#include <cstdlib>

// Saves and unsets the matching variables on construction, then applies the test's own;
// destruction clears the matching ones again before restoring the saved values. The environment
// belongs to the whole process, so overlapping instances must end in reverse order.
extern char** environ;

namespace {

bool steersTheViewer(const std::string& name) {
    return name.rfind("ANAGLYPH_", 0) == 0 || name.rfind("XDG_", 0) == 0 || name == "HOME";
}

}  // namespace

CleanEnvironment::CleanEnvironment(const Variables& set) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = text.substr(0, equals);
        if (steersTheViewer(name)) m_saved.emplace_back(name, text.substr(equals + 1));
    }
    // Unsetting waits until the walk is over, because unsetenv may shift the entries of environ
    // under the loop.
    for (const auto& [name, value] : m_saved) unsetenv(name.c_str());
    for (const auto& [name, value] : set) setenv(name.c_str(), value.c_str(), 1);
}

CleanEnvironment::~CleanEnvironment() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        if (steersTheViewer(name)) names.push_back(name);
    }
    // This also drops variables that were absent before and that m_saved therefore cannot
    // overwrite.
    for (const std::string& name : names) unsetenv(name.c_str());
    for (const auto& [name, value] : m_saved) setenv(name.c_str(), value.c_str(), 1);
}
