// Environment variables over the settings file's values: one rule for every option.
#include "app/environment_overlay.h"

#include <cstdlib>
#include <cstring>

#include "app/viewer_options.h"

const char* setVariable(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? text : nullptr;
}

void overlayText(const char* name, std::string& field) {
    if (const char* text = setVariable(name)) field = text;
}

void overlayFlag(const char* name, bool& field) {
    if (const char* text = setVariable(name)) field = std::strcmp(text, "1") == 0;
}

void overlayMillis(const char* name, int& field) {
    const char* text = setVariable(name);
    if (text == nullptr) return;
    const std::string value(text);
    if (value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos) {
        field = kBadMillis;
        return;
    }
    const int ms = std::stoi(value);
    field = ms <= kMaxOptionMillis ? ms : kBadMillis;
}
