// Reading and checking the head pose, mirror and camera offset options.
#include "app/options/head_options.h"

#include <cmath>

#include "app/options/environment_overlay.h"
#include "app/options/window_view_options.h"
#include "settings/variable_overlay.h"

namespace {

// A webcam more than 2 m from the monitor's edge is not watching its user.
constexpr double kFarthestCameraOffsetMm = 2000.0;

bool parseOffset(const std::string& text, float& value) {
    double parsed = 0.0;
    if (!parseWholeNumber(text, parsed) || std::abs(parsed) > kFarthestCameraOffsetMm) return false;
    value = static_cast<float>(parsed);
    return true;
}

}  // namespace

HeadOptions headOptionsFromEnvironment(const HeadOptions& base) {
    HeadOptions options = base;
    overlayText("ANAGLYPH_SEND_POSE", options.sendPoseText);
    overlayText("ANAGLYPH_RECEIVE_POSE", options.receivePoseText);
    overlayText("ANAGLYPH_CAMERA_OFFSET_MM", options.cameraOffsetText);
    overlayFlag("ANAGLYPH_MIRROR", options.mirror);
    return options;
}

std::string parseHeadOptions(HeadOptions& o) {
    if (!o.sendPoseText.empty()) {
        const std::string why = parsePoseEndpoint(o.sendPoseText, o.sendTo);
        if (!why.empty()) return "--send-pose: " + why;
        o.sendPose = true;
    }
    if (!o.receivePoseText.empty()) {
        const std::string why = parsePoseEndpoint(o.receivePoseText, o.receiveAt);
        if (!why.empty()) return "--receive-pose: " + why;
        o.receivePose = true;
    }
    if (!o.cameraOffsetText.empty()) {
        const std::size_t comma = o.cameraOffsetText.find(',');
        if (comma == std::string::npos ||
            !parseOffset(o.cameraOffsetText.substr(0, comma), o.cameraOffsetXMm) ||
            !parseOffset(o.cameraOffsetText.substr(comma + 1), o.cameraOffsetYMm)) {
            return "--camera-offset-mm: " + o.cameraOffsetText +
                   " is not X,Y in millimetres within 2000 of the monitor's top middle, such "
                   "as 120,15";
        }
    }
    return "";
}
