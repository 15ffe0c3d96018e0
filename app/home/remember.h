#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/home/remembered_state.h"

// --remember: which remembered menu settings the options given at start
// override, and the state file written back.

// The remembered menu settings that an option given anywhere (command line,
// environment, settings file) overrides, the given one winning.
struct GivenMenuOptions {
    bool model = false;
    bool draw = false;
    bool filter = false;
    bool smooth = false;
    bool tracker = false;
    bool view = false;
    bool still = false;
};
// explicitOptions: the long names given on the command line or in the
// settings file; the variables are read here, through the one table of
// options and variables (app/options/option_variables.h).
GivenMenuOptions givenMenuOptions(const std::vector<std::string>& explicitOptions);

// The window's place and size into state, when a GLUT window shows that is
// not full screen; otherwise state keeps the window it had.
void readWindowPlace(RememberedState& state);

// Writes state to path; remembered becomes it when written. A failure is
// said on err once (warned keeps that).
void writeRememberedState(const std::string& path, const RememberedState& state,
                          RememberedState& remembered, bool& warned, std::ostream& err);
