#pragma once

#include <string>
#include <vector>

#include "app/viewer_options.h"

// What the command line asks for: start the viewer with these options, or
// end at once with a code and a text (help, version, or an error and the
// usage), before any window opens.
struct CommandLine {
    ViewerOptions options;
    // GLUT's own X options (-display NAME, -geometry WxH+X+Y, -direct,
    // -indirect, -iconic, -gldebug, -sync), after the program name, in their
    // order: the argv that glutInit gets once the rest has been checked.
    std::vector<std::string> glutArgs;
    bool exitNow = false;
    int exitCode = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
};

constexpr int kUsageErrorExit = 2;  // an unknown option or a bad value

// args is the whole argv, the program name first. The environment's options
// are the defaults; every option given wins over its variable. A model file
// starts the viewer on that model unless --model-type says otherwise.
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const ViewerOptions& fromEnvironment);
