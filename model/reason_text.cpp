// Making failure reasons fit on one line and safe to print.
#include "model/reason_text.h"

namespace {

constexpr std::size_t kMaxReasonLength = 200;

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
