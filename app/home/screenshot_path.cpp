// The rules for a screenshot's folder and file name: XDG's pictures folder and a name from the
// model and the time.
#include "app/home/screenshot_path.h"

#include <locale.h>

#include <cctype>
#include <cwctype>
#include <sstream>

#include "app/options/viewer_options.h"
#include "model/utf8_text.h"

namespace {

// A stem long enough to recognise a model by, short of any file name limit.
constexpr std::size_t kLongestStem = 64;

// Whether a character beyond ASCII is a letter or a digit, by the C library's Unicode tables
// (the C.UTF-8 locale, which glibc always has); without them none is.
bool letterOrDigit(unsigned codePoint) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return unicode != nullptr && iswalnum_l(static_cast<wint_t>(codePoint), unicode) != 0;
}

// The stem's share of one character of the name at name[at], and how many bytes it took.
std::string stemPart(const std::string& name, std::size_t at, bool stemEmpty, std::size_t& used) {
    unsigned codePoint = 0;
    used = decodeUtf8(name, at, codePoint);
    if (used == 0) {
        used = 1;
        return "_";
    }
    if (used > 1) return letterOrDigit(codePoint) ? name.substr(at, used) : "_";
    const char c = name[at];
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' ||
                       (c == '.' && !stemEmpty);
    return plain ? std::string(1, c) : "_";
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string picturesFromUserDirs(const std::string& userDirsText, const std::string& home) {
    std::istringstream lines(userDirsText);
    std::string found;
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // Quotes, escapes or any other expansion: not a value this reader takes.
        if (value.find_first_of("\"\\`") != std::string::npos) continue;
        const std::string homeMark = "$HOME";
        if (value.rfind(homeMark, 0) == 0 &&
            (value.size() == homeMark.size() || value[homeMark.size()] == '/')) {
            if (home.empty()) continue;
            value = home + value.substr(homeMark.size());
        }
        if (value.find('$') != std::string::npos || value.front() != '/') continue;
        found = value;  // the last line wins, as in the shell
    }
    return found;
}

std::string picturesFolder(const std::string& environmentValue, const std::string& userDirsText,
                           const std::string& home) {
    if (!environmentValue.empty() && environmentValue.front() == '/') return environmentValue;
    const std::string fromFile = picturesFromUserDirs(userDirsText, home);
    if (!fromFile.empty()) return fromFile;
    return home.empty() ? "" : home + "/Pictures";
}

std::string screenshotStem(int model, const std::string& modelFile) {
    static const char* const kBuiltIn[] = {"teapot", "box", "table"};
    if (model != kLoadedModel || modelFile.empty()) {
        return model >= 0 && model < 3 ? kBuiltIn[model] : kBuiltIn[0];
    }
    std::string name = modelFile.substr(modelFile.find_last_of('/') + 1);
    // Dots the name starts with make it a hidden file's name: none of them begins the extension.
    const std::size_t dot = name.find_last_of('.');
    const std::size_t first = name.find_first_not_of('.');
    if (dot != std::string::npos && first != std::string::npos && dot > first) name.erase(dot);
    std::string stem;
    for (std::size_t at = 0, used = 0; at < name.size(); at += used) {
        const std::string part = stemPart(name, at, stem.empty(), used);
        if (stem.size() + part.size() > kLongestStem) break;  // never half a character
        stem += part;
    }
    return stem.empty() ? "model" : stem;
}

std::string screenshotFileName(const std::string& stem, const std::tm& localTime, int attempt) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
    const std::string suffix = attempt > 1 ? "-" + std::to_string(attempt) : "";
    return stem + "-" + stamp + suffix + ".png";
}
