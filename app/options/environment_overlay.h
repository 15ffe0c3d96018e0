#pragma once

#include <string>

#include "settings/variable_overlay.h"  // setVariable, overlayText, overlayFlag

// Environment variables laid over settings that came from beneath them (the
// settings file or the defaults): a variable that is unset or empty says
// nothing, so the value beneath it stays.
// A whole number of milliseconds from 0 to kMaxOptionMillis; kBadMillis when
// the variable holds anything else.
void overlayMillis(const char* name, int& field);
