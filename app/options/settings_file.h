#pragma once

#include <string>
#include <vector>

#include "app/options/command_line.h"

// Which settings file a start reads: --config, else ANAGLYPH_CONFIG (both
// required to exist), else anaglyph/anaglyph.conf under the config home when
// it exists (not required). An empty path: none.
struct SettingsFileChoice {
    std::string path;
    bool required = false;
};
SettingsFileChoice chooseSettingsFile(const std::string& fromCommandLine,
                                      const std::string& fromEnvironment,
                                      const std::string& configHome);

// A settings file's text over base. An error is one line on standard error,
// `PATH:LINE: what is wrong`, LINE being the first line without which the
// file reads well.
CommandLine parseSettingsFile(const std::string& path, const std::string& text,
                              const ViewerOptions& base);

// The options a start runs with: the command line over the environment over
// the settings file over the defaults. With --write-config it ends at once,
// the settings in effect on standard output. Options that contradict each
// other are settled (app/option_conflicts.h), a line each in err, and the
// start goes on.
CommandLine parseStartOptions(const std::vector<std::string>& args);
