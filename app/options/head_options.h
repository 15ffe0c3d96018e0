#pragma once

#include <string>

#include "pose/pose_endpoint.h"

// Where the head comes from and goes to, and how the webcam sits: head pose
// over UDP, a mirrored picture, a webcam away from the monitor's top middle.
struct HeadOptions {
    // As given: ANAGLYPH_SEND_POSE / --send-pose, ANAGLYPH_RECEIVE_POSE /
    // --receive-pose, ANAGLYPH_CAMERA_OFFSET_MM / --camera-offset-mm. Empty: off.
    std::string sendPoseText;
    std::string receivePoseText;
    std::string cameraOffsetText;
    bool mirror = false;  // ANAGLYPH_MIRROR=1 / --mirror: the camera flips its picture

    bool sendPose = false;
    PoseEndpoint sendTo;
    bool receivePose = false;
    PoseEndpoint receiveAt;
    // mm from the middle of the monitor's top edge: x to the right, y up.
    float cameraOffsetXMm = 0.0f;
    float cameraOffsetYMm = 0.0f;
};

// The variables that are set and not empty, over base's values.
HeadOptions headOptionsFromEnvironment(const HeadOptions& base = {});

// Turns the texts into values; the reason the first bad one is wrong, or
// empty when all are good.
std::string parseHeadOptions(HeadOptions& options);
