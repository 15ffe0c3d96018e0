// The window view end to end: the viewer replays still webcam frames of the
// glasses at the left, the centre and the right, near and far, and draws a
// model of three squares: one in the screen plane, one behind it, one in front.
// In its screenshots the square in the plane keeps its pixels in both eyes'
// images, while the others move as through a window: the one behind with the
// head, the one in front against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <thread>

#include "tests/support/artifacts.h"
#include "tests/support/desk_truths.h"
#include "tests/support/private_display.h"
#include "tests/support/process.h"
#include "tests/support/tracking_sequence.h"
#include "tests/support/x11_window.h"

namespace {

using namespace std::chrono_literals;

constexpr float kMmPerPixel = 0.25f;  // the screen size handed to --screen-mm makes it so
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 576;
// The webcam frames: large enough that lenses 30 px wide stay apart at 85 cm.
constexpr int kCameraWidth = 640;
constexpr int kCameraHeight = 480;
constexpr int kLensSide = 30;
constexpr float kEyeHeightMm = 40.0f;
constexpr float kHalfIpd = 31.5f;

// The model, in file units, which the viewer keeps as desk directions (x
// right, y up, z towards the viewer): squares of side 2 at y = -6, and a
// small mark at the top so that the bounding box is 14 high and centred. The
// model fills 60 % of a 144 mm window: 86.4 / 14 mm a unit.
constexpr float kMmPerUnit = 0.6f * kWindowHeight * kMmPerPixel / 14.0f;
const Vec3 kInPlane{0.0f, -6.0f, 0.0f};
const Vec3 kBehind{-5.0f, -6.0f, -4.0f};
const Vec3 kInFront{5.0f, -6.0f, 4.0f};

std::string squaresObj() {
    std::string obj;
    int vertex = 0;
    const auto square = [&](Vec3 c) {
        for (const auto& corner : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            obj += "v " + std::to_string(c.x + corner.first) + " " +
                   std::to_string(c.y + corner.second) + " " + std::to_string(c.z) + "\n";
        }
        obj += "f " + std::to_string(vertex + 1) + " " + std::to_string(vertex + 2) + " " +
               std::to_string(vertex + 3) + " " + std::to_string(vertex + 4) + "\n";
        vertex += 4;
    };
    square(kInPlane);
    square(kBehind);
    square(kInFront);
    obj += "v -0.1 6.9 0\nv 0.1 6.9 0\nv 0 7 0\n";
    obj += "f " + std::to_string(vertex + 1) + " " + std::to_string(vertex + 2) + " " +
           std::to_string(vertex + 3) + "\n";
    return obj;
}

Vec3 deskOf(Vec3 modelPoint) { return kMmPerUnit * modelPoint; }

// A webcam frame of a head whose eyes sit either side of head, the red lens
// before the left eye, on a dim, faintly textured room.
cv::Mat webcamFrame(Vec3 head, float screenHeightMm) {
    cv::Mat frame(kCameraHeight, kCameraWidth, CV_8UC3, cv::Scalar(90, 95, 100));
    std::mt19937 rng(1818u);
    std::uniform_int_distribution<int> x(0, kCameraWidth), y(0, kCameraHeight), grey(60, 140);
    for (int i = 0; i < 60; ++i) {
        const int g = grey(rng);
        cv::circle(frame, {x(rng), y(rng)}, 25, cv::Scalar(g, g + 4, g + 8), cv::FILLED);
    }
    // The viewer's default field of view, 60 degrees.
    const desk_truth::Webcam webcam{screenHeightMm, 60.0,
                                    static_cast<double>(kCameraWidth) / kCameraHeight};
    const auto lens = [&](float dx, cv::Scalar colour) {
        const cv::Point2d p = desk_truth::seenByWebcam(webcam, {head.x + dx, head.y, head.z});
        const int left = static_cast<int>(std::lround(p.x * kCameraWidth - 0.5 * kLensSide));
        const int top = static_cast<int>(std::lround(p.y * kCameraHeight - 0.5 * kLensSide));
        cv::rectangle(frame, cv::Rect(left, top, kLensSide, kLensSide), colour, cv::FILLED);
    };
    lens(-kHalfIpd, cv::Scalar(0, 0, 255));
    lens(kHalfIpd, cv::Scalar(255, 255, 0));
    return frame;
}

// The three squares' centroids in one channel (2 red: the left eye, 1 green:
// the right eye), behind, in the plane, in front, found below the camera panel.
std::vector<cv::Point2d> squaresIn(const cv::Mat& image, int channel) {
    const int top = kWindowHeight / 2 + 8;
    cv::Mat plane;
    cv::extractChannel(image(cv::Rect(0, top, image.cols, image.rows - top)), plane, channel);
    cv::Mat mask = plane > 40;
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids);
    std::vector<cv::Point2d> found;
    for (int i = 1; i < count; ++i) {
        if (stats.at<int>(i, cv::CC_STAT_AREA) < 500) continue;
        found.emplace_back(centroids.at<double>(i, 0), centroids.at<double>(i, 1) + top);
    }
    std::sort(found.begin(), found.end(),
              [](const cv::Point2d& a, const cv::Point2d& b) { return a.x < b.x; });
    return found;
}

struct Seen {
    std::vector<cv::Point2d> left, right;  // each eye's squares
};

class WindowViewE2E : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        const cv::Size screen = screenSize();
        ASSERT_GT(screen.width, kWindowWidth);
        m_screen = screen;
        m_folder = makeTempFolder("anaglyph-window-view-");
        ASSERT_FALSE(m_folder.empty());
        std::ofstream(m_folder + "/squares.obj") << squaresObj();
    }
    void TearDown() override { removeFolder(m_folder); }

    float screenHeightMm() const { return m_screen.height * kMmPerPixel; }

    // The viewer's screenshot once it has tracked the still head.
    Seen run(Vec3 head) {
        const cv::Mat frame = webcamFrame(head, screenHeightMm());
        for (int i = 0; i < 2; ++i) {
            cv::imwrite(m_folder + "/frame000" + std::to_string(i) + ".png", frame);
        }
        const std::string screenMm =
            std::to_string(m_screen.width * kMmPerPixel) + "x" + std::to_string(screenHeightMm());
        // The window centred on the screen: its centre is the screen's.
        const std::string geometry = std::to_string(kWindowWidth) + "x" +
                                     std::to_string(kWindowHeight) + "+" +
                                     std::to_string(windowX()) + "+" + std::to_string(windowY());
        ChildProcess viewer(ANAGLYPH_BINARY,
                            {m_folder + "/squares.obj", "--view", "window", "--screen-mm", screenMm,
                             "--capture", m_folder + "/frame%04d.png", "--loop", "--still",
                             "--draw", "solid", "--filter", "red-cyan", "-geometry", geometry});
        Seen seen;
        const auto window = waitForWindow("OpenGL - Anaglyph", 30s);
        EXPECT_TRUE(window.has_value()) << viewer.stderrText();
        if (!window) return seen;
        // Tracked: the offset lines no longer show the untracked boxes.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (withoutUntrackedStart(parseOffsetPairs(viewer.stdoutText())).size() < 20 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_GE(withoutUntrackedStart(parseOffsetPairs(viewer.stdoutText())).size(), 20u)
            << viewer.stderrText();
        cv::Mat image;
        for (int attempt = 0; attempt < 50 && image.empty(); ++attempt) {
            image = grabWindow(*window);
            if (image.empty()) std::this_thread::sleep_for(100ms);
        }
        EXPECT_FALSE(image.empty());
        if (image.empty()) return seen;
        seen.left = squaresIn(image, 2);
        seen.right = squaresIn(image, 1);
        EXPECT_EQ(seen.left.size(), 3u);
        EXPECT_EQ(seen.right.size(), 3u);
        if (seen.left.size() != 3 || seen.right.size() != 3) dumpImage("squares", image);
        dumpImageIfFailed(image, std::to_string(static_cast<int>(head.x)) + "_" +
                                     std::to_string(static_cast<int>(head.z)));
        viewer.terminate();
        return seen;
    }

    int windowX() const { return (m_screen.width - kWindowWidth) / 2; }
    int windowY() const { return (m_screen.height - kWindowHeight) / 2; }

    // Where the square centred at modelPoint appears from eye, window pixels.
    cv::Point2d predicted(Vec3 modelPoint, Vec3 eye) const {
        DeskPixels desk;
        desk.screenWidth = m_screen.width;
        desk.screenHeight = m_screen.height;
        desk.screenWidthMm = m_screen.width * kMmPerPixel;
        desk.screenHeightMm = screenHeightMm();
        desk.windowX = windowX();
        desk.windowY = windowY();
        return desk_truth::seenThroughWindow(desk, eye, deskOf(modelPoint));
    }

    PrivateDisplay display;
    cv::Size m_screen;
    std::string m_folder;
};

TEST_F(WindowViewE2E, ThePlaneHoldsStillWhileBehindAndInFrontMoveApart) {
    const Vec3 heads[] = {{-150, kEyeHeightMm, 600},
                          {0, kEyeHeightMm, 600},
                          {150, kEyeHeightMm, 600},
                          {0, kEyeHeightMm, 420},
                          {0, kEyeHeightMm, 850}};
    std::vector<Seen> seen;
    for (const Vec3& head : heads) {
        SCOPED_TRACE(testing::Message() << "head " << head.x << "," << head.z);
        seen.push_back(run(head));
        ASSERT_EQ(seen.back().left.size(), 3u);
        ASSERT_EQ(seen.back().right.size(), 3u);
        const Seen& s = seen.back();
        const Vec3 leftEye{head.x - kHalfIpd, head.y, head.z};
        const Vec3 rightEye{head.x + kHalfIpd, head.y, head.z};
        // The square in the screen plane: the same pixels for both eyes, from every head.
        const cv::Point2d plane = predicted(kInPlane, leftEye);
        for (const cv::Point2d& p : {s.left[1], s.right[1]}) {
            EXPECT_NEAR(p.x, plane.x, 2.0);
            EXPECT_NEAR(p.y, plane.y, 2.0);
        }
        // The others where the window seen from the tracked eyes puts them.
        const Vec3 squares[] = {kBehind, kInPlane, kInFront};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(s.left[i].x, predicted(squares[i], leftEye).x, 3.0) << i;
            EXPECT_NEAR(s.left[i].y, predicted(squares[i], leftEye).y, 3.0) << i;
            EXPECT_NEAR(s.right[i].x, predicted(squares[i], rightEye).x, 3.0) << i;
            EXPECT_NEAR(s.right[i].y, predicted(squares[i], rightEye).y, 3.0) << i;
        }
        // Stereo: uncrossed behind the glass, crossed in front (7 px or more
        // here), none vertically.
        EXPECT_LT(s.left[0].x, s.right[0].x - 4);
        EXPECT_GT(s.left[2].x, s.right[2].x + 4);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.left[i].y, s.right[i].y, 1.0);
    }
    // Across heads: the plane square within 2 px; the one behind moves with
    // the head and the one in front against it, about 24 px each way; nearer,
    // the one behind rises towards the eyes' height and the one in front sinks.
    const Seen& left = seen[0];
    const Seen& centre = seen[1];
    const Seen& right = seen[2];
    const Seen& nearer = seen[3];
    const Seen& farther = seen[4];
    for (const Seen& s : seen) {
        EXPECT_NEAR(s.left[1].x, centre.left[1].x, 2.0);
        EXPECT_NEAR(s.left[1].y, centre.left[1].y, 2.0);
    }
    EXPECT_LT(left.left[0].x, centre.left[0].x - 15);
    EXPECT_GT(right.left[0].x, centre.left[0].x + 15);
    EXPECT_GT(left.left[2].x, centre.left[2].x + 15);
    EXPECT_LT(right.left[2].x, centre.left[2].x - 15);
    EXPECT_LT(nearer.left[0].y, farther.left[0].y - 4);
    EXPECT_GT(nearer.left[2].y, farther.left[2].y + 4);
}

}  // namespace
