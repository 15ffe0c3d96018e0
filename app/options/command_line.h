#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/options/viewer_options.h"
#include "app/options/x_geometry.h"

// What the command line asks for: start the viewer with these options, or
// end at once with a code and a text (help, version, or an error and the
// usage), before any window opens.
struct CommandLine {
    ViewerOptions options;
    // GLUT's own X options (-display NAME, -geometry WxH+X+Y, -direct,
    // -indirect, -iconic, -gldebug, -sync), after the program name, in their
    // order: the argv that glutInit gets once the rest has been checked.
    std::vector<std::string> glutArgs;
    // The last -geometry given, read (a value that is no geometry is a usage error).
    std::optional<XGeometry> geometry;
    // The last -display given: the X display the window opens on (empty: $DISPLAY).
    std::string display;
    bool exitNow = false;
    int exitCode = 0;
    std::string out;    // for standard output
    std::string err;    // for standard error
    std::string error;  // what was wrong, alone: the first line of err without the program name

    // The long names (without dashes) of the options this parse was given,
    // and of every option a settings file may hold, in --help's order.
    std::vector<std::string> given;
    std::vector<std::string> settingsKeys;
    // With --write-config: the options' values once parsed, as a settings file.
    std::string settingsText;
};

constexpr int kUsageErrorExit = 2;  // an unknown option or a bad value

// args is the whole argv, the program name first. The environment's options
// are the defaults; every option given wins over its variable. A model file
// starts the viewer on that model unless --model-type says otherwise.
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const ViewerOptions& fromEnvironment);

// A settings file's text read over base, with CLI11's own config-file reader:
// `key = value` lines whose keys are the long option names. Errors come back
// as from the command line; parseSettingsFile (app/options/settings_file.h) names the line.
CommandLine parseSettingsText(const std::string& text, const ViewerOptions& base);
