// The options that contradict each other, told once each, and what the run does instead.
#include "app/options/option_conflicts.h"

namespace {

// Where --send-pose and --receive-pose go without a host.
constexpr const char* kLoopbackHost = "127.0.0.1";

std::string hostOf(const PoseEndpoint& endpoint) {
    if (endpoint.host.empty() || endpoint.host == "localhost") return kLoopbackHost;
    return endpoint.host;
}

// Whether datagrams sent to `to` arrive at a socket bound to `at`.
bool reaches(const PoseEndpoint& to, const PoseEndpoint& at) {
    if (to.port != at.port) return false;
    const std::string sent = hostOf(to);
    const std::string bound = hostOf(at);
    if (sent == bound) return true;
    // A socket bound to every address takes what is sent to this machine.
    return (bound == "0.0.0.0" && sent.rfind("127.", 0) == 0) || (bound == "::" && sent == "::1");
}

std::string endpointText(const PoseEndpoint& endpoint) {
    return hostOf(endpoint) + ":" + std::to_string(endpoint.port);
}

}  // namespace

std::vector<std::string> settleConflicts(ViewerOptions& o) {
    std::vector<std::string> lines;
    HeadOptions& head = o.head;
    if (head.receivePose) {
        const std::string lead = "anaglyph: --receive-pose takes the head from UDP, not a camera: ";
        if (!o.capture.location.empty()) {
            lines.push_back(lead + "--capture " + o.capture.location + " is not read");
            o.capture.location.clear();
        }
        if (o.capture.cameraLock) {
            lines.push_back(lead + "--camera-lock has no camera to hold");
            o.capture.cameraLock = false;
        }
        if (!o.capture.recordFolder.empty()) {
            lines.push_back(lead + "--record " + o.capture.recordFolder + " records nothing");
            o.capture.recordFolder.clear();
        }
        if (head.sendPose && reaches(head.sendTo, head.receiveAt)) {
            lines.push_back("anaglyph: --send-pose " + endpointText(head.sendTo) +
                            " is where --receive-pose listens: the viewer would take its own "
                            "poses back; nothing is sent");
            head.sendPose = false;
            head.sendPoseText.clear();
        }
    }
    TrackerKind tracker = TrackerKind::Classic;
    if (o.learnColours && trackerFromName(o.tracker, tracker) && tracker == TrackerKind::Classic) {
        lines.push_back(
            "anaglyph: --learn-colours: the classic tracker learns no colours; they are learned "
            "while the glasses tracker is on (--tracker glasses or the menu)");
    }
    return lines;
}
