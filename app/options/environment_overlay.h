#pragma once

#include <string>

#include "settings/variable_overlay.h"  // setVariable, overlayText, overlayFlag

// Environment variables laid over settings that came from beneath them (the
// settings file or the defaults): a variable that is unset or empty says
// nothing, so the value beneath it stays.
// A whole number of milliseconds from 0 to kMaxOptionMillis; kBadMillis when
// the variable holds anything else.
void overlayMillis(const char* name, int& field);

// The one rule for a number of milliseconds, wherever it is given: digits
// only, at most kMaxOptionMillis.
bool readMillis(const std::string& text, int& ms);
// Why text is not one: "'TEXT' is not a whole number from 0 to 10000".
std::string notMillis(const std::string& text);
