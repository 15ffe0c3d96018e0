#pragma once
// Holding a webcam's picture still: after its automatic exposure and white
// balance have settled, both are switched to manual at the values they
// reached, so that the lens colours do not wander with what is in view and a
// dim room does not slow the frame rate. Pure logic over a property
// interface; the real one (over cv::VideoCapture and V4L2) is thin.
#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

namespace camera_lock {

// What the sequence sets and reads. Ids are OpenCV's cv::CAP_PROP_* numbers,
// and kExposureAutoPriority, a V4L2 control that OpenCV does not expose.
class CameraProperties {
  public:
    virtual ~CameraProperties() = default;
    // False when the camera refused the value outright.
    virtual bool set(int id, double value) = 0;
    // The value the camera reports now; NaN when it reports none.
    virtual double get(int id) = 0;
};

// Beyond OpenCV's ids: V4L2_CID_EXPOSURE_AUTO_PRIORITY, set through VIDIOC_S_CTRL.
constexpr int kExposureAutoPriority = -1000;

// OpenCV's V4L2 back end maps CAP_PROP_AUTO_EXPOSURE to the V4L2 menu:
// 1 is manual, 3 is aperture priority (the automatic mode webcams have).
constexpr double kV4l2ManualExposure = 1.0;
constexpr double kV4l2AutoExposure = 3.0;
// The V4L2 back end's number for MJPG ('M','J','P','G' little-endian).
constexpr double kMjpgFourcc = 0x47504A4D;
// Automatic exposure and white balance of a webcam converge within about a
// second of the stream starting; twice that leaves room for a dim room.
constexpr std::chrono::milliseconds kSettleTime{2000};
// Read back within this of the asked value, a setting counts as taken: the
// exposure and temperature come back as doubles from integer controls.
constexpr double kReadBackTolerance = 0.5;

// One setting asked of the camera and what became of it.
struct Step {
    std::string name;  // what the line on standard error calls it
    int id = 0;
    double asked = 0;
    double readBack = 0;
    bool taken = false;  // accepted, and read back as asked
};

// Before the first frame: MJPG (the only format a USB 2 webcam sends at full
// rate) and a one-frame queue, so that the newest frame is never stale.
std::vector<Step> requestStream(CameraProperties& camera);

// After kSettleTime: exposure to manual at the exposure it reached, white
// balance to manual at the temperature it reached, and the exposure-priority
// control off so that the camera keeps its frame rate in the dark.
std::vector<Step> lockExposure(CameraProperties& camera);

// One line on `err` for each step the camera refused or read back otherwise.
void reportRefusals(const std::vector<Step>& steps, std::ostream& err);

// Whether the lock is due: the stream opened at `opened`, it is `now`, and
// it has not been locked yet.
bool lockDue(std::chrono::steady_clock::time_point opened,
             std::chrono::steady_clock::time_point now, bool locked);

}  // namespace camera_lock
