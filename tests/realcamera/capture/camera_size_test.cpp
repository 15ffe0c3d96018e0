// The size asked of a camera device: the line said when a camera gives another, what a device is
// asked for when it opens (alone and on the capture thread of a device index), and a source
// whose frames are checked against the size asked.
#include "realcamera/capture/camera_size.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <opencv2/videoio.hpp>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "realcamera/capture/capture_source.h"
#include "tests/support/scripted_source.h"

namespace {

TEST(CameraSizeNote, SaysTheSizeGivenAndTheOneAskedOrNothing) {
    EXPECT_EQ(cameraSizeNote({320, 240}, {640, 480}),
              "Camera gives 640x480, not the 320x240 asked for; using 640x480\n");
    EXPECT_EQ(cameraSizeNote({640, 480}, {320, 240}),
              "Camera gives 320x240, not the 640x480 asked for; using 320x240\n");
    EXPECT_EQ(cameraSizeNote({640, 480}, {640, 360}),
              "Camera gives 640x360, not the 640x480 asked for; using 640x360\n");
    EXPECT_EQ(cameraSizeNote({320, 240}, {320, 240}), "");
    EXPECT_EQ(cameraSizeNote({1280, 720}, {1280, 720}), "");
}

TEST(ParseCameraSize, ReadsWidthByHeightInRange) {
    EXPECT_EQ(parseCameraSize("640x480"), std::optional<cv::Size>(cv::Size(640, 480)));
    EXPECT_EQ(parseCameraSize("0640x0480"), std::optional<cv::Size>(cv::Size(640, 480)));
    EXPECT_EQ(parseCameraSize("8192x1"), std::optional<cv::Size>(cv::Size(8192, 1)));
    for (const char* bad : {"", "x", "640x", "x480", "640", "0x0", "8193x100", "99999999999x1",
                            "+640x480", "640x-480", " 640x480", "640x480 ", "6e2x480"}) {
        EXPECT_FALSE(parseCameraSize(bad).has_value()) << bad;
    }
}

using Calls = std::vector<std::pair<std::string, double>>;

// What a fake device was asked, in order; written on the capture thread.
struct DeviceLog {
    std::mutex mutex;
    Calls calls;
    void add(const std::string& what, double value) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back({what, value});
    }
    Calls taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    std::vector<int> apis;  // the back end each open asked for
    void addApi(int api) {
        std::lock_guard<std::mutex> lock(mutex);
        apis.push_back(api);
    }
    std::vector<int> takenApis() {
        std::lock_guard<std::mutex> lock(mutex);
        return apis;
    }
};

// A device that records what it is asked; it opens unless told not to, and
// then gives frames of its own size at a webcam's pace.
class FakeDevice : public cv::VideoCapture {
  public:
    FakeDevice(std::shared_ptr<DeviceLog> log, bool opens, cv::Size gives = {64, 48})
        : m_log(std::move(log)), m_opens(opens), m_gives(gives) {}
    bool open(int index, int apiPreference) override {
        m_log->add("open", index);
        m_log->addApi(apiPreference);
        m_open = m_opens;
        return m_opens;
    }
    bool isOpened() const override { return m_open; }
    void release() override { m_open = false; }
    bool set(int property, double value) override {
        m_log->add(property == cv::CAP_PROP_FRAME_WIDTH    ? "width"
                   : property == cv::CAP_PROP_FRAME_HEIGHT ? "height"
                   : property == cv::CAP_PROP_BUFFERSIZE   ? "queue"
                                                           : "other",
                   value);
        return true;
    }
    bool read(cv::OutputArray image) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!m_open) return false;
        cv::Mat(m_gives, CV_8UC3, cv::Scalar(10, 20, 30)).copyTo(image);
        return true;
    }

  private:
    std::shared_ptr<DeviceLog> m_log;
    bool m_opens;
    cv::Size m_gives;
    bool m_open = false;
};

TEST(OpenCameraDevice, AsksTheOpenedDeviceForTheSizeAndTheShortestQueue) {
    auto log = std::make_shared<DeviceLog>();
    FakeDevice device(log, true);
    EXPECT_TRUE(openCameraDevice(device, 2, {640, 480}));
    const Calls expected = {{"open", 2}, {"queue", 1}, {"width", 640}, {"height", 480}};
    EXPECT_EQ(log->taken(), expected);
}

TEST(OpenCameraDevice, AsksNothingOfADeviceThatDoesNotOpen) {
    auto log = std::make_shared<DeviceLog>();
    FakeDevice device(log, false);
    EXPECT_FALSE(openCameraDevice(device, 1, {640, 480}));
    const Calls expected = {{"open", 1}};
    EXPECT_EQ(log->taken(), expected);
}

// The device path as the viewer opens it, on its capture thread: a device
// index asked for the options' size (or the default), read at the size the
// device gives, and said once through noteCameraSize.
TEST(OpenCameraDevice, DeviceIndexIsOpenedAndAskedOnTheCaptureThread) {
    struct Case {
        cv::Size asked;
        cv::Size gives;
        const char* line;
    };
    for (const Case& c : {Case{{800, 600},
                               {640, 480},
                               "Camera gives 640x480, not the 800x600 asked for; using 640x480\n"},
                          Case{{kDefaultCameraWidth, kDefaultCameraHeight}, {320, 240}, ""}}) {
        SCOPED_TRACE(c.line);
        auto log = std::make_shared<DeviceLog>();
        CaptureOptions options;
        if (c.asked != cv::Size(320, 240)) options.cameraSize = c.asked;  // else the default
        options.deviceCapture = [log, gives = c.gives] {
            return std::make_unique<FakeDevice>(log, true, gives);
        };
        std::ostringstream err;
        std::unique_ptr<FrameSource> source =
            noteCameraSize(openCaptureLocation("3", options), c.asked, err);
        ASSERT_NE(source, nullptr);
        CapturedFrame frame;
        const auto deadline = CaptureClock::now() + std::chrono::seconds(10);
        while (source->take(frame) != FrameStatus::New && CaptureClock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(frame.image.size(), c.gives);
        source.reset();  // the capture thread ends
        const Calls calls = log->taken();
        const Calls expected = {
            {"open", 3}, {"queue", 1}, {"width", c.asked.width}, {"height", c.asked.height}};
        ASSERT_GE(calls.size(), expected.size());
        EXPECT_EQ(Calls(calls.begin(), calls.begin() + 4), expected);
        EXPECT_EQ(err.str(), c.line);
    }
}

// OpenCV reads the hundreds of an index opened on any back end as the back end
// (200 is V4L2, 300 FireWire), so device 150 or 250 would not be /dev/video150
// or /dev/video250. The camera lock's ioctl goes to /dev/videoN as well, so a
// locked camera is opened on V4L2 by its own number whatever it is.
TEST(OpenCameraDevice, IndexIsOpenedOnV4l2WhenLockedOrPastTheBackEndHundreds) {
    struct Case {
        const char* location;
        bool lock;
        int index;
        int api;
    };
    for (const Case& c :
         {Case{"0", false, 0, cv::CAP_ANY}, Case{"99", false, 99, cv::CAP_ANY},
          Case{"0", true, 0, cv::CAP_V4L2}, Case{"7", true, 7, cv::CAP_V4L2},
          Case{"100", true, 100, cv::CAP_V4L2}, Case{"250", true, 250, cv::CAP_V4L2},
          Case{"150", false, 150, cv::CAP_V4L2}, Case{"1234", false, 1234, cv::CAP_V4L2}}) {
        SCOPED_TRACE(std::string(c.location) + (c.lock ? " locked" : ""));
        auto log = std::make_shared<DeviceLog>();
        CaptureOptions options;
        options.cameraLock = c.lock;
        options.deviceCapture = [log] { return std::make_unique<FakeDevice>(log, false); };
        EXPECT_EQ(openCaptureLocation(c.location, options), nullptr);
        const Calls expected = {{"open", c.index}};
        EXPECT_EQ(log->taken(), expected);
        EXPECT_EQ(log->takenApis(), std::vector<int>{c.api});
    }
}

TEST(OpenCameraDevice, DeviceThatDoesNotOpenOpensNothing) {
    auto log = std::make_shared<DeviceLog>();
    CaptureOptions options;
    options.deviceCapture = [log] { return std::make_unique<FakeDevice>(log, false); };
    EXPECT_EQ(openCaptureLocation("0", options), nullptr);
    const Calls expected = {{"open", 0}};
    EXPECT_EQ(log->taken(), expected);
}

cv::Mat frameOf(cv::Size size, int value) { return cv::Mat(size, CV_8UC3, cv::Scalar::all(value)); }

// A camera asked for 320x240 that gives other sizes, as after a reopen: each
// size other than the one asked is said once when it starts, and every frame
// is passed on as it came.
TEST(NoteCameraSize, SaysEachSizeOtherThanTheOneAskedWhenItStarts) {
    for (const auto kind : {ScriptedSource::Kind::Live, ScriptedSource::Kind::Synchronous}) {
        SCOPED_TRACE(kind == ScriptedSource::Kind::Live ? "live" : "synchronous");
        const cv::Size asked(320, 240), vga(640, 480), hd(1280, 720);
        const std::vector<cv::Size> given = {vga, vga, asked, asked, hd, vga, vga};
        auto script = std::make_shared<SourceScript>();
        for (std::size_t i = 0; i < given.size(); ++i) {
            script->frames.push_back(frameOf(given[i], static_cast<int>(i)));
        }
        std::ostringstream err;
        std::unique_ptr<FrameSource> source =
            noteCameraSize(scriptedSource(script, kind), asked, err);
        std::vector<std::string> linesAfter;
        for (std::size_t i = 0; i < given.size(); ++i) {
            CapturedFrame frame;
            ASSERT_EQ(source->take(frame), FrameStatus::New);
            EXPECT_EQ(frame.image.size(), given[i]);
            EXPECT_EQ(frame.image.at<cv::Vec3b>(0, 0)[0], i) << "passed on as it came";
            linesAfter.push_back(err.str());
        }
        const std::string vgaLine =
            "Camera gives 640x480, not the 320x240 asked for; using 640x480\n";
        const std::string hdLine =
            "Camera gives 1280x720, not the 320x240 asked for; using 1280x720\n";
        EXPECT_EQ(linesAfter[0], vgaLine);
        EXPECT_EQ(linesAfter[3], vgaLine) << "the size asked is not said";
        EXPECT_EQ(linesAfter[4], vgaLine + hdLine);
        EXPECT_EQ(linesAfter[6], vgaLine + hdLine + vgaLine);
        CapturedFrame none;
        EXPECT_NE(source->take(none), FrameStatus::New);
        EXPECT_EQ(err.str(), vgaLine + hdLine + vgaLine);
    }
}

TEST(NoteCameraSize, CameraThatGivesTheSizeAskedSaysNothing) {
    auto script = std::make_shared<SourceScript>();
    for (int i = 0; i < 3; ++i) script->frames.push_back(frameOf({640, 480}, i));
    std::ostringstream err;
    auto source = noteCameraSize(scriptedSource(script), {640, 480}, err);
    cv::Mat frame;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(source->read(frame));
    EXPECT_FALSE(source->read(frame));
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(noteCameraSize(nullptr, {640, 480}, err), nullptr);
}

}  // namespace
