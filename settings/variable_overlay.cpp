// An environment variable over a value from beneath it: unset or empty leaves the value.
#include "settings/variable_overlay.h"

#include <strings.h>

#include <cstdlib>

const char* setVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

void overlayText(const char* name, std::string& field) {
    if (const char* value = setVariable(name)) field = value;
}

bool readSwitch(const std::string& text, bool& on) {
    // The words a settings file takes for a switch, in any case.
    constexpr const char* kOn[] = {"1", "true", "yes", "on"};
    constexpr const char* kOff[] = {"0", "false", "no", "off"};
    for (int i = 0; i < 4; ++i) {
        if (strcasecmp(text.c_str(), kOn[i]) == 0 || strcasecmp(text.c_str(), kOff[i]) == 0) {
            on = strcasecmp(text.c_str(), kOn[i]) == 0;
            return true;
        }
    }
    return false;
}

void overlayFlag(const char* name, bool& field) {
    const char* value = setVariable(name);
    if (value != nullptr) readSwitch(value, field);
}
