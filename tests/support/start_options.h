#pragma once
// The options a start runs with, as the tests ask for them: argv after the
// program name, through the settings file and the environment.

#include <string>
#include <vector>

#include "app/options/command_line.h"

CommandLine startWith(const std::vector<std::string>& args);

// Whether text (a settings file) has this whole line.
bool hasLine(const std::string& text, const std::string& line);
