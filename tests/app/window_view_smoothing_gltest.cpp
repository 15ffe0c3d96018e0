// The window view with smooth head motion: its eyes look from the lens centres, so a head that
// comes closer (its lens boxes growing about centres that hold still) must leave the eyes on
// the rays through those centres at every drawn frame. Smoothed by corner, the centres the
// eyes were taken from wandered while the boxes grew.
#include <gtest/gtest.h>

#include "camera/eye_geometry.h"
#include "tests/app/render_fixture.h"

namespace {

class WindowViewSmoothing : public RenderFixture {};

// A lens box about (cx, cy), square in a 4:3 picture's pixels.
TrackBox boxAbout(float cx, float cy, float width) {
    const float height = width * 4 / 3;
    return {cx - width / 2, cy - height / 2, width, height};
}

TEST_F(WindowViewSmoothing, EyesStayOnTheLensCentresRaysWhileTheBoxesGrow) {
    constexpr float kRedX = 0.42f, kCyanX = 0.58f, kCentreY = 0.47f;
    app.m_windowView = true;
    app.m_red = boxAbout(kRedX, kCentreY, 0.06f);
    app.m_cyan = boxAbout(kCyanX, kCentreY, 0.06f);
    app.set_smooth(true);  // from these boxes
    app.m_realCamera.m_redFound = app.m_realCamera.m_cyanFound = true;
    float worst = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {  // two seconds at 60 Hz, a camera frame in two
        if (frame % 2 == 0) {
            const float side = 0.06f + 0.002f * std::min(frame / 2, 45);
            app.m_red = boxAbout(kRedX, kCentreY, side);
            app.m_cyan = boxAbout(kCyanX, kCentreY, side);
            app.on_boxes_tracked(rawMillis + 16);
        }
        this->frame();
        const WebcamModel webcam = app.webcam_model(app.desk_pixels());
        const EyePair eyes = app.m_trackedEyes.eyes();
        const ImagePoint red = imagePointOf(webcam, eyes.left);
        const ImagePoint cyan = imagePointOf(webcam, eyes.right);
        worst = std::max({worst, std::abs(red.x - kRedX), std::abs(red.y - kCentreY),
                          std::abs(cyan.x - kCyanX), std::abs(cyan.y - kCentreY)});
    }
    // A thousandth of a 320-pixel-wide picture's pixel: rounding, not wandering.
    EXPECT_LT(worst, 3e-6f) << "the eyes left their lenses' rays";
}

}  // namespace
