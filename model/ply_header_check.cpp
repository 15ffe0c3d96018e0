// Checking a PLY header's element counts against the file's size before Assimp believes them.
#include "model/ply_header_check.h"

#include <limits>
#include <map>
#include <sstream>

namespace {

const std::map<std::string, int>& scalarSizes() {
    static const std::map<std::string, int> sizes = {
        {"char", 1},  {"uchar", 1},   {"int8", 1},   {"uint8", 1},  {"short", 2}, {"ushort", 2},
        {"int16", 2}, {"uint16", 2},  {"int", 4},    {"uint", 4},   {"int32", 4}, {"uint32", 4},
        {"float", 4}, {"float32", 4}, {"double", 8}, {"float64", 8}};
    return sizes;
}

// In ASCII every value takes at least a digit and a separator.
constexpr std::uintmax_t kMinAsciiValueBytes = 2;
const char* const kTooShort = "the file is shorter than its header says";
// Assimp's PLY reader spins for ever on a header that never ends.
const char* const kEndless = "its PLY header has no end_header line";

}  // namespace

std::string plyHeaderProblem(const std::string& start, std::uintmax_t fileSize) {
    if (start.compare(0, 4, "ply\n") != 0 && start.compare(0, 5, "ply\r\n") != 0) return "";
    const std::size_t end = start.find("end_header");
    // All of a short file is in start: then its header was cut off.
    if (end == std::string::npos) return fileSize <= start.size() ? kTooShort : kEndless;
    // The body starts after the line that ends the header, or at the file's end.
    const std::size_t lineEnd = start.find('\n', end);
    const std::size_t bodyStart = lineEnd == std::string::npos ? start.size() : lineEnd + 1;

    std::istringstream header(start.substr(0, end));
    bool binary = false;
    std::uintmax_t needed = 0;      // bytes the body must hold at least
    std::uintmax_t count = 0;       // of the element being described
    std::uintmax_t perElement = 0;  // its least bytes per element
    const std::uintmax_t limit = std::numeric_limits<std::uintmax_t>::max() / 2;
    const auto closeElement = [&]() -> bool {
        if (perElement != 0 && count > (limit - needed) / perElement) return false;
        needed += count * perElement;
        count = 0;
        perElement = 0;
        return true;
    };
    for (std::string line; std::getline(header, line);) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "format") {
            std::string format;
            words >> format;
            binary = format.rfind("binary", 0) == 0;
        } else if (keyword == "element") {
            if (!closeElement()) return kTooShort;
            std::string name;
            std::string number;
            words >> name >> number;
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
                return "";
            }
            if (number.size() > 18) return kTooShort;  // beyond any file
            count = std::stoull(number);
        } else if (keyword == "property") {
            std::string type;
            words >> type;
            if (type == "list") words >> type;  // a list takes at least its length
            const auto size = scalarSizes().find(type);
            if (size == scalarSizes().end()) return "";
            perElement += binary ? static_cast<std::uintmax_t>(size->second) : kMinAsciiValueBytes;
        }
    }
    if (!closeElement()) return kTooShort;
    const std::uintmax_t body = fileSize > bodyStart ? fileSize - bodyStart : 0;
    return needed > body ? kTooShort : "";
}
