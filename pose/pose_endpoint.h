#pragma once

#include <string>

// "[HOST:]PORT" as --send-pose and --receive-pose take it: a port alone, or a
// host name or address before the last colon (an IPv6 address in brackets,
// such as [::1]:4242).
struct PoseEndpoint {
    std::string host;  // empty when only a port was given
    int port = 0;
};

// The reason text is wrong, or empty when endpoint was filled.
std::string parsePoseEndpoint(const std::string& text, PoseEndpoint& endpoint);
