// Splitting "[HOST:]PORT" and checking the port.
#include "pose/pose_endpoint.h"

namespace {

constexpr int kLargestPort = 65535;
const char* const kForm = " is not [HOST:]PORT with a port from 1 to 65535, such as 4242";

bool parsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    port = std::stoi(text);
    return port >= 1 && port <= kLargestPort;
}

}  // namespace

std::string parsePoseEndpoint(const std::string& text, PoseEndpoint& endpoint) {
    PoseEndpoint parsed;
    std::string portText = text;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        parsed.host = text.substr(0, colon);
        portText = text.substr(colon + 1);
        if (parsed.host.size() >= 2 && parsed.host.front() == '[' && parsed.host.back() == ']') {
            parsed.host = parsed.host.substr(1, parsed.host.size() - 2);
        } else if (parsed.host.find(':') != std::string::npos) {
            return text + kForm + " (an IPv6 address goes in brackets)";
        }
        if (parsed.host.empty()) return text + kForm;
    }
    if (!parsePort(portText, parsed.port)) return text + kForm;
    endpoint = parsed;
    return "";
}
