// The webcam on the desk from the options, and the eyes the window view follows.
#include "app/links/desk_eyes.h"

#include "pose/pose_eyes.h"

WebcamModel webcamOnDesk(const DeskPixels& desk, const WindowViewOptions& window,
                         const HeadOptions& head, const cv::Mat& frame) {
    WebcamModel webcam;
    webcam.screenHeightMm = desk.screenHeightMm;
    webcam.horizontalFovDeg = window.cameraFovDeg;
    webcam.mirrored = head.mirror;
    webcam.offsetXMm = head.cameraOffsetXMm;
    webcam.offsetYMm = head.cameraOffsetYMm;
    if (!frame.empty()) webcam.imageAspect = static_cast<float>(frame.cols) / frame.rows;
    return webcam;
}

EyePair followHeadEyes(TrackedEyes& eyes, const WebcamModel& webcam,
                       const smoothing::HeadBoxes& head, bool redFound, bool cyanFound,
                       bool centered) {
    eyes.update(webcam, centreOf(head.red), redFound, centreOf(head.cyan), cyanFound);
    // Head coupling off: the eyes of a viewer at rest, the scene stays still.
    if (!centered) return restingEyes(eyes.ipd());
    return eyes.eyes();
}
