// The camera panel drawn for real: the image at half strength, upright in the top-left quarter,
// the three boxes outlined in their colours, and the GL state it leaves for the frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <opencv2/core.hpp>
#include <vector>

#include "tests/app/render_fixture.h"

namespace {

// A camera image of four coloured quadrants, given as RGB, first row at the top.
constexpr int kImageWidth = 64;
constexpr int kImageHeight = 48;
const cv::Vec3b kTopLeftRgb{220, 20, 20};
const cv::Vec3b kTopRightRgb{20, 220, 20};
const cv::Vec3b kBottomLeftRgb{20, 20, 220};
const cv::Vec3b kBottomRightRgb{200, 200, 40};
// What lies beneath the panel, as GL clear colour and as 8-bit BGR.
constexpr float kBackground[3] = {0.4f, 0.2f, 0.6f};

cv::Vec3b bgrOf(cv::Vec3b rgb) { return {rgb[2], rgb[1], rgb[0]}; }

class CameraPanelTest : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        uploadQuadrants();
    }

    void uploadQuadrants() {
        cv::Mat rgb(kImageHeight, kImageWidth, CV_8UC3);
        for (int row = 0; row < kImageHeight; ++row) {
            for (int col = 0; col < kImageWidth; ++col) {
                const bool top = row < kImageHeight / 2;
                const bool leftHalf = col < kImageWidth / 2;
                rgb.at<cv::Vec3b>(row, col) = top ? (leftHalf ? kTopLeftRgb : kTopRightRgb)
                                                  : (leftHalf ? kBottomLeftRgb : kBottomRightRgb);
            }
        }
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, app.m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kImageWidth, kImageHeight, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, rgb.data);
        glBindTexture(GL_TEXTURE_2D, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }

    // The panel alone over a plain background, as the frame leaves things.
    cv::Mat drawPanel() {
        glClearColor(kBackground[0], kBackground[1], kBackground[2], 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        const cv::Mat beneath = readFramebuffer();
        background = beneath.at<cv::Vec3b>(kTestWindowHeight - 1, kTestWindowWidth - 1);
        glColor3f(1, 1, 1);
        app.draw_camera_panel();
        return readFramebuffer();
    }

    // The window pixel under a point of the panel's unit square.
    static cv::Point panelPixel(double x, double y) {
        return {int(x * kTestWindowWidth / 2), int(y * kTestWindowHeight / 2)};
    }

    static bool near(cv::Vec3b seen, cv::Vec3b expected, int tolerance) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(seen[c]) - int(expected[c])) > tolerance) return false;
        }
        return true;
    }

    // True when some pixel within reach of p has exactly this colour.
    static bool colourNear(const cv::Mat& image, cv::Point p, cv::Vec3b bgr, int reach = 2) {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const cv::Point q(p.x + dx, p.y + dy);
                if (q.inside(cv::Rect(0, 0, image.cols, image.rows)) &&
                    image.at<cv::Vec3b>(q) == bgr) {
                    return true;
                }
            }
        }
        return false;
    }

    cv::Vec3b background;
};

TEST_F(CameraPanelTest, ShowsTheImageAtHalfStrengthUnmirroredInTheTopLeftQuarter) {
    const cv::Mat image = drawPanel();
    struct Quadrant {
        double x, y;
        cv::Vec3b rgb;
    };
    for (const Quadrant& q :
         {Quadrant{0.25, 0.25, kTopLeftRgb}, Quadrant{0.75, 0.25, kTopRightRgb},
          Quadrant{0.25, 0.75, kBottomLeftRgb}, Quadrant{0.75, 0.75, kBottomRightRgb}}) {
        const cv::Vec3b texel = bgrOf(q.rgb);
        cv::Vec3b expected;
        for (int c = 0; c < 3; ++c)
            expected[c] = cv::saturate_cast<uchar>((texel[c] + background[c]) / 2.0);
        const cv::Vec3b seen = image.at<cv::Vec3b>(panelPixel(q.x, q.y));
        EXPECT_TRUE(near(seen, expected, 2))
            << q.x << "," << q.y << " saw " << seen << " expected " << expected;
    }
    // Outside the quarter the background is untouched.
    for (cv::Point p : {panelPixel(1.05, 0.5), panelPixel(0.5, 1.05), panelPixel(1.5, 1.5)}) {
        EXPECT_EQ(image.at<cv::Vec3b>(p), background) << p;
    }
    dumpImageIfFailed(image);
}

TEST_F(CameraPanelTest, OutlinesTheThreeBoxesInTheirColoursEvenPastTheEdge) {
    app.m_cyan = {0.1f, 0.1f, 0.2f, 0.3f};
    app.m_red = {0.5f, 0.55f, 0.2f, 0.2f};
    app.m_glasses = {0.9f, 0.2f, 0.3f, 0.2f};  // reaches past the panel's right edge
    const cv::Mat image = drawPanel();
    struct Outline {
        TrackBox box;
        cv::Vec3b bgr;
    };
    for (const Outline& o : {Outline{app.m_cyan, {255, 255, 0}}, Outline{app.m_red, {0, 0, 255}},
                             Outline{app.m_glasses, {255, 255, 255}}}) {
        const TrackBox& b = o.box;
        const double midX = b.x + b.w / 2;
        const double midY = b.y + b.h / 2;
        SCOPED_TRACE(testing::Message() << b.x << "," << b.y);
        EXPECT_TRUE(colourNear(image, panelPixel(b.x, midY), o.bgr));
        EXPECT_TRUE(colourNear(image, panelPixel(b.x + b.w, midY), o.bgr));
        EXPECT_TRUE(colourNear(image, panelPixel(midX, b.y), o.bgr));
        EXPECT_TRUE(colourNear(image, panelPixel(midX, b.y + b.h), o.bgr));
        // Only the edges: the middle shows the picture.
        EXPECT_FALSE(colourNear(image, panelPixel(midX, midY), o.bgr));
    }
    dumpImageIfFailed(image);
}

// With the face tracker, the face's box is outlined and its six points dotted
// in yellow where they lie on the picture; with the lens trackers, not.
TEST_F(CameraPanelTest, DrawsTheFacesBoxAndSixPointsWithTheFaceTracker) {
    const cv::Size frame(kImageWidth, kImageHeight);
    face::FaceDetection found;
    found.box = cv::Rect2f(15.5f, 9.5f, 30.0f, 28.0f);
    const cv::Point2f points[face::kKeypointCount] = {{23, 18}, {38, 19}, {31, 26},
                                                      {31, 32}, {17, 21}, {44, 22}};
    for (int i = 0; i < face::kKeypointCount; ++i) found.points[i] = points[i];
    app.m_faceWorker =
        std::make_unique<face::FaceWorker>([](const cv::Mat& image, const FrameStamp&) {
            return face::FaceFound{{}, image.size()};
        });
    app.m_faceFound.result = {found, frame};
    const cv::Vec3b yellow{0, 255, 255};
    // Pixel centres: pixel i of a picture W wide lies at (i + 0.5) / W of it.
    auto at = [&](double x, double y) {
        return panelPixel((x + 0.5) / frame.width, (y + 0.5) / frame.height);
    };
    for (TrackerKind kind : {TrackerKind::Face, TrackerKind::Glasses}) {
        app.m_realCamera.setTracker(kind);
        const bool face = kind == TrackerKind::Face;
        const cv::Mat image = drawPanel();
        SCOPED_TRACE(face ? "face tracker" : "glasses tracker");
        for (const cv::Point2f& p : points)
            EXPECT_EQ(colourNear(image, at(p.x, p.y), yellow), face);
        // The box's corner at (15.5, 9.5), 30 x 28 pixels.
        const double midX = 15.5 + 15.0, midY = 9.5 + 14.0;
        EXPECT_EQ(colourNear(image, at(15.5, midY), yellow), face) << "left edge";
        EXPECT_EQ(colourNear(image, at(45.5, midY), yellow), face) << "right edge";
        EXPECT_EQ(colourNear(image, at(midX, 9.5), yellow), face) << "top edge";
        EXPECT_EQ(colourNear(image, at(midX, 37.5), yellow), face) << "bottom edge";
        EXPECT_FALSE(colourNear(image, at(midX + 5.0, midY + 8.0), yellow)) << "inside";
        dumpImageIfFailed(image);
    }
}

TEST_F(CameraPanelTest, LeavesTheStateTheFrameExpects) {
    for (bool lighting : {true, false}) {
        app.m_lighting = lighting;
        GLint projectionDepth = 0;
        GLint modelviewDepth = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
        glColor3f(0.2f, 0.3f, 0.4f);
        app.draw_camera_panel();
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), lighting ? GL_TRUE : GL_FALSE);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);
        GLint modes[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], GL_LINE);
        EXPECT_EQ(modes[1], GL_LINE);
        GLint matrixMode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        EXPECT_EQ(matrixMode, GL_MODELVIEW);
        GLint depth = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, projectionDepth);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, modelviewDepth);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0] + colour[1] + colour[2], 3.0f);
    }
}

TEST_F(CameraPanelTest, BlendsOverTheFramesOwnImage) {
    // Through the frame: the panel sits over the black clear of the stereo image.
    app.m_cameraPanel = true;
    app.m_eyeFilter = 2;
    const cv::Mat image = frame();
    const cv::Vec3b seen = image.at<cv::Vec3b>(panelPixel(0.1, 0.1));
    cv::Vec3b expected;
    const cv::Vec3b texel = bgrOf(kTopLeftRgb);
    for (int c = 0; c < 3; ++c) expected[c] = texel[c] / 2;
    EXPECT_TRUE(near(seen, expected, 2)) << seen;
    dumpImageIfFailed(image);
}

}  // namespace
