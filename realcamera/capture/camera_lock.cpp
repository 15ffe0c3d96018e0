// The camera-lock sequence: what is asked, in which order, and how each
// answer is judged.
#include "realcamera/capture/camera_lock.h"

#include <cmath>
#include <opencv2/videoio.hpp>
#include <ostream>
#include <sstream>

namespace camera_lock {

namespace {

Step apply(CameraProperties& camera, const char* name, int id, double value) {
    Step step;
    step.name = name;
    step.id = id;
    step.asked = value;
    const bool accepted = camera.set(id, value);
    step.readBack = camera.get(id);
    // A camera may accept a value and keep another: only the read-back counts.
    step.taken = accepted && !std::isnan(step.readBack) &&
                 std::abs(step.readBack - value) <= kReadBackTolerance;
    return step;
}

// Controls are integers (a FOURCC is a large one): shown whole, not as 1.2e+09.
std::string number(double value) {
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

std::vector<Step> requestStream(CameraProperties& camera) {
    return {apply(camera, "MJPG format", cv::CAP_PROP_FOURCC, kMjpgFourcc),
            apply(camera, "one-frame buffer", cv::CAP_PROP_BUFFERSIZE, 1)};
}

std::vector<Step> lockExposure(CameraProperties& camera) {
    std::vector<Step> steps;
    // Read before switching: in manual mode some cameras report their
    // default exposure instead of the one the automatic mode reached.
    const double exposure = camera.get(cv::CAP_PROP_EXPOSURE);
    const double temperature = camera.get(cv::CAP_PROP_WB_TEMPERATURE);
    // Manual first: a camera ignores an exposure set while it is automatic.
    steps.push_back(
        apply(camera, "manual exposure", cv::CAP_PROP_AUTO_EXPOSURE, kV4l2ManualExposure));
    if (!std::isnan(exposure)) {
        steps.push_back(apply(camera, "exposure", cv::CAP_PROP_EXPOSURE, exposure));
    }
    steps.push_back(apply(camera, "manual white balance", cv::CAP_PROP_AUTO_WB, 0));
    if (!std::isnan(temperature)) {
        steps.push_back(
            apply(camera, "white balance temperature", cv::CAP_PROP_WB_TEMPERATURE, temperature));
    }
    steps.push_back(apply(camera, "exposure_auto_priority off", kExposureAutoPriority, 0));
    return steps;
}

void reportRefusals(const std::vector<Step>& steps, std::ostream& err) {
    for (const Step& step : steps) {
        if (step.taken) continue;
        err << "Camera lock: the camera refused " << step.name << " (asked " << number(step.asked);
        if (std::isnan(step.readBack)) {
            err << ", reads back nothing)\n";
        } else {
            err << ", reads back " << number(step.readBack) << ")\n";
        }
    }
}

bool lockDue(std::chrono::steady_clock::time_point opened,
             std::chrono::steady_clock::time_point now, bool locked) {
    return !locked && now - opened >= kSettleTime;
}

}  // namespace camera_lock
