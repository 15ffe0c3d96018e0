// Environment variables over the settings file's values: one rule for every option.
#include "app/options/environment_overlay.h"

#include "app/options/viewer_options.h"

bool readMillis(const std::string& text, int& ms) {
    // Five digits hold every good value and keep stoi from overflowing.
    constexpr std::size_t kMostDigits = 5;
    if (text.empty() || text.size() > kMostDigits ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int value = std::stoi(text);
    if (value > kMaxOptionMillis) return false;
    ms = value;
    return true;
}

std::string notMillis(const std::string& text) {
    return "'" + text + "' is not a whole number from 0 to " + std::to_string(kMaxOptionMillis);
}

void overlayMillis(const char* name, int& field) {
    const char* text = setVariable(name);
    if (text == nullptr) return;
    if (!readMillis(text, field)) field = kBadMillis;
}
