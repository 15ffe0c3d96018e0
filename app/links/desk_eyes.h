#pragma once

#include <opencv2/core.hpp>

#include "app/options/head_options.h"
#include "app/options/window_view_options.h"
#include "camera/eye_geometry.h"
#include "camera/tracked_eyes.h"
#include "camera/window_projection.h"
#include "smoothing/head_smoother.h"

// The webcam on the desk, and the eyes the window view's passes follow.

// The webcam above the screen of desk, as the options place it; frame (the
// tracker's last, may be empty) gives the image's aspect.
WebcamModel webcamOnDesk(const DeskPixels& desk, const WindowViewOptions& window,
                         const HeadOptions& head, const cv::Mat& frame);

// Moves eyes after the head's lens boxes; head coupling off (centered false),
// the eyes of a viewer at rest, so the scene stays still.
EyePair followHeadEyes(TrackedEyes& eyes, const WebcamModel& webcam,
                       const smoothing::HeadBoxes& head, bool redFound, bool cyanFound,
                       bool centered);
