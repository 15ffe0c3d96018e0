// Making failure reasons fit on one line and safe to print.
#include "model/reason_text.h"

#include <cstdio>

namespace {

constexpr std::size_t kMaxReasonLength = 200;
constexpr double kKibibyte = 1024.0;

bool isControl(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

}  // namespace

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > kMaxReasonLength) text = text.substr(0, kMaxReasonLength) + "...";
    return text;
}

std::string printableReason(std::string text) {
    for (char& c : text) {
        if (isControl(c)) c = ' ';
    }
    return text;
}

std::string sizeText(std::uintmax_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double size = static_cast<double>(bytes) / kKibibyte;
    std::size_t unit = 0;
    while (size >= kKibibyte && unit + 1 < sizeof kUnits / sizeof kUnits[0]) {
        size /= kKibibyte;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", size, kUnits[unit]);
    return text;
}
