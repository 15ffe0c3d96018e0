// The window view drawn for real: each eye's image is the box as seen through
// the window from that eye, the lenses move the eyes, the window can move
// over a scene that stays put, and the classic lines and modes carry on.
#include <gtest/gtest.h>

#include "camera/window_projection.h"
#include "tests/app/render_fixture.h"
#include "tests/support/desk_truths.h"

namespace {

constexpr int kMenuToggleWindowView = 7;
// A 2048 x 1152 px screen of 512 x 288 mm: a quarter of a millimetre a pixel.
constexpr float kMmPerPixel = 0.25f;
constexpr float kHalfBoxMm = 0.5f * 0.6f * 576 * kMmPerPixel;  // 60 % of the window's height

DeskPixels deskWithWindowAt(int x, int y) {
    DeskPixels desk;
    desk.windowX = x;
    desk.windowY = y;
    desk.windowWidth = kTestWindowWidth;
    desk.windowHeight = kTestWindowHeight;
    desk.screenWidth = 2048;
    desk.screenHeight = 1152;
    desk.screenWidthMm = 512.0f;
    desk.screenHeightMm = 288.0f;
    return desk;
}

// The pixels that the box centred at centre (mm, in the screen plane) covers,
// seen from eye through the window.
PixelRect boxSeenFrom(Vec3 eye, Vec3 centre, const DeskPixels& desk, float halfBoxMm = kHalfBoxMm) {
    PixelRect rect{1e9, 1e9, -1e9, -1e9};
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 offset{(corner & 1) ? halfBoxMm : -halfBoxMm,
                          (corner & 2) ? halfBoxMm : -halfBoxMm,
                          (corner & 4) ? halfBoxMm : -halfBoxMm};
        const cv::Point2d p = desk_truth::seenThroughWindow(desk, eye, centre + offset);
        rect.left = std::min(rect.left, p.x);
        rect.right = std::max(rect.right, p.x);
        rect.top = std::min(rect.top, p.y);
        rect.bottom = std::max(rect.bottom, p.y);
    }
    return rect;
}

class WindowPasses : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        app.m_realCamera.m_err = &err;  // no capture is opened
        app.m_deskPixels = [this] { return desk; };
        app.menu(kMenuToggleWindowView);
    }

    // Both lenses seen where the webcam would see the eyes of a head at head:
    // with no camera frame, a 60 degree webcam of 4:3 pictures.
    void headAt(Vec3 head) {
        const desk_truth::Webcam webcam{desk.screenHeightMm};
        constexpr float kSide = 0.04f;
        const auto lens = [&](float dx) {
            const cv::Point2d p = desk_truth::seenByWebcam(webcam, {head.x + dx, head.y, head.z});
            const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
            return TrackBox{x - 0.5f * kSide, y - 0.5f * kSide, kSide, kSide};
        };
        app.m_red = lens(-31.5f);
        app.m_cyan = lens(31.5f);
        app.m_realCamera.m_redFound = app.m_realCamera.m_cyanFound = true;
    }

    DeskPixels desk = deskWithWindowAt(512, 288);  // centred on the screen
};

TEST_F(WindowPasses, EachEyeSeesTheBoxThroughTheWindow) {
    // Nothing found yet: the eyes rest 600 mm in front of the screen's centre.
    app.m_eyeFilter = 1;
    cv::Mat image = frame();
    expectCovers(channelBounds(image, 2), boxSeenFrom({-31.5f, 0, 600}, {}, desk));
    expectCovers(channelBounds(image, 1), boxSeenFrom({31.5f, 0, 600}, {}, desk));
    expectCovers(channelBounds(image, 0), boxSeenFrom({31.5f, 0, 600}, {}, desk));
    dumpImageIfFailed(image, "rest");

    // A head up, left and near: both images follow their own eye.
    headAt({-120.0f, 50.0f, 450.0f});
    image = frame();
    expectCovers(channelBounds(image, 2), boxSeenFrom({-151.5f, 50, 450}, {}, desk), 1.5);
    expectCovers(channelBounds(image, 1), boxSeenFrom({-88.5f, 50, 450}, {}, desk), 1.5);
    dumpImageIfFailed(image, "head");

    // Red/green: blue stays as cleared.
    app.m_eyeFilter = 0;
    image = frame();
    EXPECT_TRUE(channelBounds(image, 0).empty());
    EXPECT_FALSE(channelBounds(image, 1).empty());
}

TEST_F(WindowPasses, FullColourFromTheMidpointWithoutLines) {
    headAt({80.0f, -40.0f, 700.0f});
    app.m_eyeFilter = 2;
    frame();  // the first frame writes the fps line
    out.str("");
    const cv::Mat image = frame();
    for (int channel = 0; channel < 3; ++channel) {
        expectCovers(channelBounds(image, channel), boxSeenFrom({80, -40, 700}, {}, desk), 1.5);
    }
    EXPECT_EQ(out.str(), "");
    dumpImageIfFailed(image);
}

TEST_F(WindowPasses, TwoOffsetLinesPerFrameAgainstTheCalibration) {
    app.m_red = {0.6f, 0.45f, 0.1f, 0.1f};
    app.m_cyan = {0.3f, 0.55f, 0.1f, 0.1f};
    frame();
    out.str("");
    frame();
    EXPECT_EQ(out.str(), "0.1:-0.05\n-0.2:0.05\n");
}

TEST_F(WindowPasses, AMovedWindowShowsTheSceneWhereItWas) {
    app.m_eyeFilter = 2;
    const cv::Rect before = channelBounds(frame(), 1);
    // 100 px right and 40 px down: the box stays at the screen's centre, so it
    // is drawn 100 px further left and 40 px higher, and seen a little more
    // from the side.
    desk = deskWithWindowAt(612, 328);
    const cv::Mat moved = frame();
    const cv::Rect after = channelBounds(moved, 1);
    expectCovers(after, boxSeenFrom({0, 0, 600}, {}, desk));
    EXPECT_NEAR(after.x, before.x - 100, 4);
    EXPECT_NEAR(after.y, before.y - 40, 4);
    // Half as tall, the top edge kept: nothing of the box moves in the
    // window, its lower part is cut off. GL draws that window into the
    // framebuffer's lower half.
    constexpr int kHalfHeight = kTestWindowHeight / 2;
    desk.windowHeight = kHalfHeight;
    app.resize(kTestWindowWidth, kHalfHeight);
    const cv::Rect smaller = channelBounds(frame(), 1);
    app.resize(kTestWindowWidth, kTestWindowHeight);
    EXPECT_NEAR(smaller.x, after.x, 1);
    EXPECT_NEAR(smaller.y - kHalfHeight, after.y, 1);
    EXPECT_NEAR(smaller.width, after.width, 1);
    EXPECT_EQ(smaller.y + smaller.height, kTestWindowHeight);
    // Toggled off and on, the view starts afresh at the window's centre.
    desk = deskWithWindowAt(612, 328);
    app.menu(kMenuToggleWindowView);
    app.menu(kMenuToggleWindowView);
    expectCovers(channelBounds(frame(), 1), boxSeenFrom({0, 0, 600}, {25, -10, 0}, desk));
    dumpImageIfFailed(moved);
}

TEST_F(WindowPasses, StartedInFullScreenTheModelIsSetIntoTheFullScreen) {
    app.m_eyeFilter = 2;
    app.m_anchorUntilFullScreen = true;  // as --fullscreen starts it
    // First frames in the window as it opened, at the screen's top-left corner...
    desk = deskWithWindowAt(0, 0);
    frame();
    // ...then the whole screen, drawn into a framebuffer of the test window's
    // size: the box at the screen's centre, as in a centred window.
    desk = deskWithWindowAt(0, 0);
    desk.windowWidth = desk.screenWidth;
    desk.windowHeight = desk.screenHeight;
    frame();
    // Back to the window at the corner: the box stays at the screen's centre,
    // sized by the screen's height, in this window's lower right corner, cut
    // off by its edges.
    desk = deskWithWindowAt(0, 0);
    EXPECT_FALSE(app.m_anchorUntilFullScreen);
    EXPECT_EQ(app.m_modelAnchor.centre, (Vec3{}));
    const cv::Mat image = frame();
    const cv::Rect seen = channelBounds(image, 1);
    const PixelRect whole = boxSeenFrom({0, 0, 600}, {}, desk, 0.5f * 0.6f * 1152 * kMmPerPixel);
    EXPECT_NEAR(seen.x, whole.left, 1.0);
    EXPECT_NEAR(seen.y, whole.top, 1.0);
    EXPECT_EQ(seen.x + seen.width, kTestWindowWidth);
    EXPECT_EQ(seen.y + seen.height, kTestWindowHeight);
    dumpImageIfFailed(image);
}

TEST_F(WindowPasses, MenuSwitchesBackToTheClassicView) {
    app.m_eyeFilter = 2;
    const cv::Rect window = channelBounds(frame(), 1);
    app.menu(kMenuToggleWindowView);
    EXPECT_FALSE(app.m_windowView);
    // The classic full-colour view: the box seen from 5 units under gluPerspective.
    expectCovers(channelBounds(frame(), 1),
                 projectBox(kRestPosition, kRestTarget, kRestUp, kBoxLo, kBoxHi));
    EXPECT_NE(window, channelBounds(frame(), 1));
}

}  // namespace
