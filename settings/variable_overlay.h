#pragma once

#include <string>

// Environment variables laid over values from beneath them (a settings file or
// the defaults), one rule for the viewer's options and the capture's alike.

// A variable laid over a value from beneath it (the settings file or the
// defaults): unset or empty says nothing. A switch takes 1/0, true/false,
// yes/no or on/off in any case; any other text leaves the value beneath (the
// options' parse reports it, naming the variable).
// setVariable: the variable's text, or null when it is unset or empty.
const char* setVariable(const char* name);
void overlayText(const char* name, std::string& field);
void overlayFlag(const char* name, bool& field);
// Whether text is one of a switch's words, and which.
bool readSwitch(const std::string& text, bool& on);
