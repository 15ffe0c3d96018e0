// An environment variable over a value from beneath it: unset or empty leaves the value.
#include "settings/variable_overlay.h"

#include <cstdlib>
#include <cstring>

const char* setVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

void overlayText(const char* name, std::string& field) {
    if (const char* value = setVariable(name)) field = value;
}

void overlayFlag(const char* name, bool& field) {
    if (const char* value = setVariable(name)) field = std::strcmp(value, "1") == 0;
}
