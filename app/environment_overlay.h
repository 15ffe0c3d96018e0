#pragma once

#include <string>

// Environment variables laid over settings that came from beneath them (the
// settings file or the defaults): a variable that is unset or empty says
// nothing, so the value beneath it stays.
const char* setVariable(const char* name);
void overlayText(const char* name, std::string& field);
// A flag variable is on when it is exactly "1"; set to anything else it is off.
void overlayFlag(const char* name, bool& field);
// A whole number of milliseconds from 0 to kMaxOptionMillis; kBadMillis when
// the variable holds anything else.
void overlayMillis(const char* name, int& field);
