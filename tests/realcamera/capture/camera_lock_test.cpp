// The camera-lock sequence against a fake camera that accepts, refuses or
// keeps another value than the one asked: what is asked in which order, the
// values it locks at, and the one line for each refusal.
#include "realcamera/capture/camera_lock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <opencv2/videoio.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using camera_lock::CameraProperties;

// A camera's controls as a table. refused: set() says no and keeps the
// value; lies: set() says yes but the control keeps (or jumps to) the value
// given here; absent: get() reports nothing.
class FakeProperties : public CameraProperties {
  public:
    std::map<int, double> values;
    std::map<int, bool> refused;
    std::map<int, double> lies;
    std::map<int, bool> absent;
    std::vector<std::pair<int, double>> sets;  // in the order asked

    bool set(int id, double value) override {
        sets.emplace_back(id, value);
        if (refused.count(id)) return false;
        values[id] = lies.count(id) ? lies[id] : value;
        return true;
    }
    double get(int id) override {
        if (absent.count(id) || !values.count(id)) return std::numeric_limits<double>::quiet_NaN();
        return values[id];
    }
};

// A webcam in automatic mode that has settled at exposure 156 and 4600 K.
FakeProperties settledWebcam() {
    FakeProperties camera;
    camera.values = {{cv::CAP_PROP_AUTO_EXPOSURE, 3},
                     {cv::CAP_PROP_EXPOSURE, 156},
                     {cv::CAP_PROP_AUTO_WB, 1},
                     {cv::CAP_PROP_WB_TEMPERATURE, 4600},
                     {camera_lock::kExposureAutoPriority, 1},
                     {cv::CAP_PROP_FOURCC, 0x56595559},  // YUYV
                     {cv::CAP_PROP_BUFFERSIZE, 4}};
    return camera;
}

int lines(const std::string& text) {
    int count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

TEST(CameraLock, LocksAtTheValuesReachedInTheOrderThatWorks) {
    FakeProperties camera = settledWebcam();
    const std::vector<camera_lock::Step> steps = camera_lock::lockExposure(camera);
    const std::vector<std::pair<int, double>> expected = {
        {cv::CAP_PROP_AUTO_EXPOSURE, 1},  // manual before the exposure, or it is ignored
        {cv::CAP_PROP_EXPOSURE, 156},
        {cv::CAP_PROP_AUTO_WB, 0},
        {cv::CAP_PROP_WB_TEMPERATURE, 4600},
        {camera_lock::kExposureAutoPriority, 0}};
    EXPECT_EQ(camera.sets, expected);
    ASSERT_EQ(steps.size(), expected.size());
    for (const camera_lock::Step& step : steps) EXPECT_TRUE(step.taken) << step.name;
    std::ostringstream err;
    camera_lock::reportRefusals(steps, err);
    EXPECT_EQ(err.str(), "");
}

TEST(CameraLock, RequestsMjpgAndAOneFrameBuffer) {
    FakeProperties camera = settledWebcam();
    const std::vector<camera_lock::Step> steps = camera_lock::requestStream(camera);
    const double mjpg = 'M' | ('J' << 8) | ('P' << 16) | ('G' << 24);
    const std::vector<std::pair<int, double>> expected = {{cv::CAP_PROP_FOURCC, mjpg},
                                                          {cv::CAP_PROP_BUFFERSIZE, 1}};
    EXPECT_EQ(camera.sets, expected);
    EXPECT_EQ(camera.values[cv::CAP_PROP_FOURCC], mjpg);
    for (const camera_lock::Step& step : steps) EXPECT_TRUE(step.taken) << step.name;
}

struct RefusalCase {
    const char* name;
    int id;
    enum { Refuses, Lies, ReadsNothing } how;
    const char* line;  // the whole line on standard error
};

class CameraLockRefusal : public testing::TestWithParam<RefusalCase> {};

// Each refusal gives its one line, the other steps are still taken, and
// nothing throws or stops: the start never fails for a camera's answer.
TEST_P(CameraLockRefusal, OneLineAndTheRestGoesOn) {
    const RefusalCase c = GetParam();
    FakeProperties camera = settledWebcam();
    if (c.how == RefusalCase::Refuses) camera.refused[c.id] = true;
    if (c.how == RefusalCase::Lies) camera.lies[c.id] = 2;
    if (c.how == RefusalCase::ReadsNothing) camera.absent[c.id] = true;
    std::vector<camera_lock::Step> steps = camera_lock::requestStream(camera);
    const std::vector<camera_lock::Step> locked = camera_lock::lockExposure(camera);
    steps.insert(steps.end(), locked.begin(), locked.end());
    std::ostringstream err;
    camera_lock::reportRefusals(steps, err);
    EXPECT_EQ(err.str(), std::string(c.line) + "\n");
    int notTaken = 0;
    for (const camera_lock::Step& step : steps) notTaken += !step.taken;
    EXPECT_EQ(notTaken, 1);
    EXPECT_EQ(lines(err.str()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraLockRefusal,
    testing::Values(
        RefusalCase{"ManualExposure", cv::CAP_PROP_AUTO_EXPOSURE, RefusalCase::Refuses,
                    "Camera lock: the camera refused manual exposure (asked 1, reads back 3)"},
        RefusalCase{"ExposureLies", cv::CAP_PROP_EXPOSURE, RefusalCase::Lies,
                    "Camera lock: the camera refused exposure (asked 156, reads back 2)"},
        RefusalCase{"WhiteBalance", cv::CAP_PROP_AUTO_WB, RefusalCase::Refuses,
                    "Camera lock: the camera refused manual white balance (asked 0, reads back "
                    "1)"},
        RefusalCase{"Temperature", cv::CAP_PROP_WB_TEMPERATURE, RefusalCase::Lies,
                    "Camera lock: the camera refused white balance temperature (asked 4600, "
                    "reads back 2)"},
        RefusalCase{"PriorityUnreadable", camera_lock::kExposureAutoPriority,
                    RefusalCase::ReadsNothing,
                    "Camera lock: the camera refused exposure_auto_priority off (asked 0, reads "
                    "back nothing)"},
        RefusalCase{"Mjpg", cv::CAP_PROP_FOURCC, RefusalCase::Refuses,
                    "Camera lock: the camera refused MJPG format (asked 1196444237, reads back "
                    "1448695129)"},
        RefusalCase{"BufferLies", cv::CAP_PROP_BUFFERSIZE, RefusalCase::Lies,
                    "Camera lock: the camera refused one-frame buffer (asked 1, reads back 2)"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(CameraLock, AnExposureItCannotReadIsNotInvented) {
    // A camera without an exposure or temperature reading: the modes are
    // still switched, but no value is made up for them.
    FakeProperties camera = settledWebcam();
    camera.absent[cv::CAP_PROP_EXPOSURE] = true;
    camera.absent[cv::CAP_PROP_WB_TEMPERATURE] = true;
    camera_lock::lockExposure(camera);
    for (const auto& [id, value] : camera.sets) {
        EXPECT_NE(id, cv::CAP_PROP_EXPOSURE) << value;
        EXPECT_NE(id, cv::CAP_PROP_WB_TEMPERATURE) << value;
    }
    EXPECT_EQ(camera.values[cv::CAP_PROP_AUTO_EXPOSURE], 1);
    EXPECT_EQ(camera.values[cv::CAP_PROP_AUTO_WB], 0);
}

TEST(CameraLock, DueOnceAfterTheSettleTime) {
    using std::chrono::milliseconds;
    const std::chrono::steady_clock::time_point opened{};
    EXPECT_FALSE(camera_lock::lockDue(opened, opened, false));
    EXPECT_FALSE(camera_lock::lockDue(opened, opened + milliseconds(1999), false));
    EXPECT_TRUE(camera_lock::lockDue(opened, opened + milliseconds(2000), false));
    EXPECT_TRUE(camera_lock::lockDue(opened, opened + milliseconds(60000), false));
    EXPECT_FALSE(camera_lock::lockDue(opened, opened + milliseconds(2000), true));
}

}  // namespace
