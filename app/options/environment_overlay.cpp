// Environment variables over the settings file's values: one rule for every option.
#include "app/options/environment_overlay.h"

#include "app/options/viewer_options.h"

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
