// The colour-mask filters drawn as they always were: frames of the red/green,
// red/cyan and full colour filters, with the camera panel, lighting, the
// window view and the camera in the scene, against grabs that the viewer's
// code wrote before the stereo outputs came (tests/app/draw/grabs). Every
// pixel must be the same.
//
// ANAGLYPH_WRITE_GRABS=DIR writes the grabs into DIR instead (the cases then
// show as skipped): how the stored ones were made, from main's code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "tests/app/render_fixture.h"

namespace {

struct GrabCase {
    const char* name;  // also the grab's file name
    int filter;        // 0 red/green, 1 red/cyan, 2 full colour
    int model;         // 0 teapot, 1 box, 2 table
    GLenum polygonMode;
    bool lighting;
    bool panel;
    bool windowView;
    bool cameraInScene;
};

const GrabCase kCases[] = {
    {"red_green_teapot_panel", 0, 0, GL_LINE, true, true, false, false},
    {"red_cyan_teapot_panel", 1, 0, GL_LINE, true, true, false, false},
    {"full_teapot_panel", 2, 0, GL_LINE, true, true, false, false},
    {"red_cyan_box_window_view", 1, 1, GL_FILL, true, false, true, false},
    {"red_green_table_camera_scene", 0, 2, GL_FILL, false, true, false, true},
};

// A made-up camera picture: a face-coloured oval and two lenses.
void paintCamera(App& app) {
    cv::Mat bgr(240, 320, CV_8UC3, cv::Scalar(70, 60, 55));
    cv::ellipse(bgr, {160, 130}, {70, 90}, 0, 0, 360, cv::Scalar(120, 140, 170), cv::FILLED);
    cv::rectangle(bgr, cv::Rect(180, 100, 40, 30), cv::Scalar(40, 40, 220), cv::FILLED);
    cv::rectangle(bgr, cv::Rect(100, 100, 40, 30), cv::Scalar(220, 220, 40), cv::FILLED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, app.m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, bgr.cols, bgr.rows, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 bgr.data);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

DeskPixels centredDesk() {
    DeskPixels desk;
    desk.windowX = 512;
    desk.windowY = 288;
    desk.windowWidth = kTestWindowWidth;
    desk.windowHeight = kTestWindowHeight;
    desk.screenWidth = 2048;
    desk.screenHeight = 1152;
    desk.screenWidthMm = 512.0f;
    desk.screenHeightMm = 288.0f;
    return desk;
}

class ColourMaskGrabs : public RenderFixture, public ::testing::WithParamInterface<GrabCase> {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        app.m_realCamera.m_err = &err;
        app.m_deskPixels = [] { return centredDesk(); };
    }

    cv::Mat draw(const GrabCase& c) {
        app.m_eyeFilter = c.filter;
        app.m_model = c.model;
        app.m_polygonMode = c.polygonMode;
        glPolygonMode(GL_FRONT_AND_BACK, c.polygonMode);
        app.m_lighting = c.lighting;
        c.lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        app.m_cameraPanel = c.panel;
        app.m_cameraInScene = c.cameraInScene;
        app.m_angle = 30.0f;
        app.m_rot.x = app.m_targetRot.x = 15.0f;
        paintCamera(app);
        // Lenses off the calibrated rest: the offsets move and skew the eyes.
        app.m_red = {0.58f, 0.42f, 0.12f, 0.1f};
        app.m_cyan = {0.33f, 0.45f, 0.12f, 0.1f};
        app.m_glasses = {0.33f, 0.42f, 0.37f, 0.13f};
        app.m_realCamera.m_redFound = app.m_realCamera.m_cyanFound = true;
        if (c.windowView) app.toggle_window_view();
        frame();
        return frame();
    }
};

TEST_P(ColourMaskGrabs, EveryPixelAsTheViewerDrewItBefore) {
    const GrabCase& c = GetParam();
    const cv::Mat seen = draw(c);
    const char* writeTo = std::getenv("ANAGLYPH_WRITE_GRABS");
    if (writeTo != nullptr && *writeTo != '\0') {
        ASSERT_TRUE(cv::imwrite(std::string(writeTo) + "/" + c.name + ".png", seen));
        GTEST_SKIP() << "wrote " << c.name << ".png";
    }
    const std::string path =
        std::string(ANAGLYPH_SOURCE_DIR) + "/tests/app/draw/grabs/" + c.name + ".png";
    const cv::Mat before = cv::imread(path, cv::IMREAD_COLOR);
    ASSERT_FALSE(before.empty()) << "no grab at " << path;
    ASSERT_EQ(before.size(), seen.size());
    cv::Mat difference;
    cv::absdiff(seen, before, difference);
    EXPECT_EQ(cv::countNonZero(difference.reshape(1)), 0) << c.name;
    // The grab holds a picture: a blank frame on both sides would pass.
    EXPECT_GT(cv::countNonZero(before.reshape(1)), 1000) << c.name;
    dumpImageIfFailed(seen, std::string("_") + c.name);
    dumpImageIfFailed(difference, std::string("_") + c.name + "_difference");
}

INSTANTIATE_TEST_SUITE_P(Filters, ColourMaskGrabs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GrabCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
