// Reading X's -geometry syntax.
#include "app/options/x_geometry.h"

#include <cctype>

namespace {

// Beyond this many digits a number is a typing slip; it also keeps every value an int.
constexpr std::size_t kMostDigits = 6;

bool readNumber(const std::string& text, std::size_t& at, int& value) {
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) ++at;
    if (at == start || at - start > kMostDigits) return false;
    value = std::stoi(text.substr(start, at - start));
    return true;
}

bool readOffset(const std::string& text, std::size_t& at, int& value, bool& fromFar) {
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return false;
    fromFar = text[at] == '-';
    ++at;
    return readNumber(text, at, value);
}

}  // namespace

std::optional<XGeometry> parseXGeometry(const std::string& text) {
    XGeometry g;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '=') ++at;
    if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        if (!readNumber(text, at, g.width)) return std::nullopt;
        if (at >= text.size() || (text[at] != 'x' && text[at] != 'X')) return std::nullopt;
        ++at;
        if (!readNumber(text, at, g.height)) return std::nullopt;
        if (g.width < 1 || g.height < 1) return std::nullopt;
        g.hasSize = true;
    }
    if (at < text.size()) {
        if (!readOffset(text, at, g.x, g.xFromRight)) return std::nullopt;
        if (!readOffset(text, at, g.y, g.yFromBottom)) return std::nullopt;
        g.hasPosition = true;
    }
    if (at != text.size() || (!g.hasSize && !g.hasPosition)) return std::nullopt;
    return g;
}

int geometryLeft(const XGeometry& g, int width, int screenWidth) {
    return g.xFromRight ? screenWidth - width - g.x : g.x;
}

int geometryTop(const XGeometry& g, int height, int screenHeight) {
    return g.yFromBottom ? screenHeight - height - g.y : g.y;
}
