// The size asked of a camera device: the line said when a camera gives another, what a device is
// asked for when it opens, and a source whose frames are checked against the size asked.
#include "realcamera/capture/camera_size.h"

#include <gtest/gtest.h>

#include <memory>
#include <opencv2/videoio.hpp>
#include <sstream>
#include <utility>
#include <vector>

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

// A device that records what it is asked, in order; it opens unless told not to.
class AskedDevice : public cv::VideoCapture {
  public:
    explicit AskedDevice(bool opens) : m_opens(opens) {}
    bool open(int index, int /*apiPreference*/) override {
        calls.push_back({"open", index});
        return m_opens;
    }
    bool set(int property, double value) override {
        calls.push_back({property == cv::CAP_PROP_FRAME_WIDTH    ? "width"
                         : property == cv::CAP_PROP_FRAME_HEIGHT ? "height"
                         : property == cv::CAP_PROP_BUFFERSIZE   ? "queue"
                                                                 : "other",
                         value});
        return true;
    }
    std::vector<std::pair<std::string, double>> calls;

  private:
    bool m_opens;
};

TEST(OpenCameraDevice, AsksTheOpenedDeviceForTheSizeAndTheShortestQueue) {
    AskedDevice device(true);
    EXPECT_TRUE(openCameraDevice(device, 2, {640, 480}));
    const std::vector<std::pair<std::string, double>> expected = {
        {"open", 2}, {"queue", 1}, {"width", 640}, {"height", 480}};
    EXPECT_EQ(device.calls, expected);

    AskedDevice small(true);
    EXPECT_TRUE(openCameraDevice(small, 0, {kDefaultCameraWidth, kDefaultCameraHeight}));
    ASSERT_EQ(small.calls.size(), 4u);
    EXPECT_EQ(small.calls[2].second, 320);
    EXPECT_EQ(small.calls[3].second, 240);
}

TEST(OpenCameraDevice, AsksNothingOfADeviceThatDoesNotOpen) {
    AskedDevice device(false);
    EXPECT_FALSE(openCameraDevice(device, 1, {640, 480}));
    const std::vector<std::pair<std::string, double>> expected = {{"open", 1}};
    EXPECT_EQ(device.calls, expected);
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
