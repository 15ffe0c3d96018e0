// The built-in models drawn for real: the box's and the table's extents, white whatever the
// colour before, the matrix stacks left as found, and which value draws which model.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "tests/app/render_fixture.h"

namespace {

class ModelsTest : public RenderFixture {
  protected:
    // Draws one piece by itself, in white, from eye towards the origin.
    cv::Mat drawAlone(Vec3 eye, Vec3 up, void (App::*draw)()) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, up.x, up.y, up.z);
        glColor3f(1, 1, 1);
        (app.*draw)();
        glPopMatrix();
        return readFramebuffer();
    }

    // An orthographic view of the same aspect as the window, so a model's
    // silhouette along an axis is exactly its extent across the other two.
    void useOrtho() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1.6, 1.6, -0.9, 0.9, 0.1, 20.0);
        glMatrixMode(GL_MODELVIEW);
    }

    // Every pixel inside the rectangle (less a pixel of edge) is white and every
    // pixel outside it (plus a pixel) is black.
    void expectExactRectangle(const cv::Mat& image, const PixelRect& rect) {
        int wrongInside = 0;
        int wrongOutside = 0;
        for (int row = 0; row < image.rows; ++row) {
            for (int col = 0; col < image.cols; ++col) {
                const cv::Vec3b px = image.at<cv::Vec3b>(row, col);
                const double cx = col + 0.5;
                const double cy = row + 0.5;
                if (cx > rect.left + 1 && cx < rect.right - 1 && cy > rect.top + 1 &&
                    cy < rect.bottom - 1) {
                    wrongInside += px != cv::Vec3b(255, 255, 255);
                } else if (cx < rect.left - 1 || cx > rect.right + 1 || cy < rect.top - 1 ||
                           cy > rect.bottom + 1) {
                    wrongOutside += px != cv::Vec3b(0, 0, 0);
                }
            }
        }
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(wrongOutside, 0);
    }
};

TEST_F(ModelsTest, BoxSpansHalfAUnitEachWayOnEveryAxis) {
    struct View {
        Vec3 eye;
        Vec3 up;
    };
    // Straight on, the silhouette of the cube is its nearest face: a rectangle.
    for (const View& view :
         {View{{0, 0, 4}, {0, 1, 0}}, View{{4, 0, 0}, {0, 1, 0}}, View{{0, 4, 0}, {0, 0, 1}}}) {
        const cv::Mat image = drawAlone(view.eye, view.up, &App::draw_box);
        const PixelRect expected = projectBox(view.eye, {0, 0, 0}, view.up, kBoxLo, kBoxHi);
        SCOPED_TRACE(testing::Message() << view.eye.x << "," << view.eye.y << "," << view.eye.z);
        expectCovers(channelBounds(image, 1), expected);
        expectExactRectangle(image, expected);
        dumpImageIfFailed(image);
    }
}

TEST_F(ModelsTest, TableSpansItsStatedExtents) {
    useOrtho();
    const Vec3 tableLo{-0.75f, -0.73f, -0.4f};
    const Vec3 tableHi{0.75f, 0.0f, 0.4f};

    const Vec3 front{0, 0, 5};
    const cv::Mat image = drawAlone(front, kRestUp, &App::draw_table);
    expectCovers(channelBounds(image, 1), projectBox(front, {0, 0, 0}, kRestUp, tableLo, tableHi));
    // Between the legs, under the top, there is nothing; a front leg is there.
    const PixelRect gap =
        projectBox(front, {0, 0, 0}, kRestUp, {-0.1f, -0.5f, 0}, {0.1f, -0.1f, 0});
    EXPECT_EQ(image.at<cv::Vec3b>(int(gap.top + 5), int(gap.left + 5)), cv::Vec3b(0, 0, 0));
    const PixelRect leg =
        projectBox(front, {0, 0, 0}, kRestUp, {-0.74f, -0.7f, 0}, {-0.71f, -0.05f, 0});
    EXPECT_EQ(image.at<cv::Vec3b>(int((leg.top + leg.bottom) / 2), int((leg.left + leg.right) / 2)),
              cv::Vec3b(255, 255, 255));
    dumpImageIfFailed(image, "_front");

    const Vec3 side{5, 0, 0};
    const cv::Mat sideImage = drawAlone(side, kRestUp, &App::draw_table);
    expectCovers(channelBounds(sideImage, 1),
                 projectBox(side, {0, 0, 0}, kRestUp, tableLo, tableHi));
    dumpImageIfFailed(sideImage, "_side");
}

TEST_F(ModelsTest, DrawModelIsWhiteWhateverTheColourBefore) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);
    glColor3f(1, 0, 0);
    app.draw_model();
    const cv::Mat image = readFramebuffer();
    EXPECT_EQ(image.at<cv::Vec3b>(kTestWindowHeight / 2, kTestWindowWidth / 2),
              cv::Vec3b(255, 255, 255));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2], 3.0f);
    glLoadIdentity();
    dumpImageIfFailed(image);
}

TEST_F(ModelsTest, ModelsLeaveTheMatrixStacksAsTheyFoundThem) {
    for (auto draw : {&App::draw_box, &App::draw_table, &App::draw_teapot}) {
        GLint depthBefore = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        GLfloat before[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        (app.*draw)();
        GLint depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        GLfloat after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_EQ(depthAfter, depthBefore);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]);
    }
}

TEST_F(ModelsTest, SelectorDrawsTeapotForZeroAndUnknownValues) {
    app.m_eyeFilter = 2;
    app.m_model = 0;
    const cv::Mat teapot = frame();
    for (int model : {3, -1}) {
        app.m_model = model;
        const cv::Mat image = frame();
        EXPECT_EQ(cv::norm(image, teapot, cv::NORM_INF), 0) << model;
        dumpImageIfFailed(image, "_" + std::to_string(model));
    }
    // The box and the table look different from the teapot and from each other.
    app.m_model = 1;
    const cv::Mat box = frame();
    app.m_model = 2;
    const cv::Mat table = frame();
    EXPECT_GT(cv::norm(box, teapot, cv::NORM_L1), 0);
    EXPECT_GT(cv::norm(table, teapot, cv::NORM_L1), 0);
    EXPECT_GT(cv::norm(table, box, cv::NORM_L1), 0);
    // The box seen through the frame is the cube at the origin from the rest pose.
    expectCovers(channelBounds(box, 1),
                 projectBox(kRestPosition, kRestTarget, kRestUp, kBoxLo, kBoxHi));
    dumpImageIfFailed(box, "_box");
}

}  // namespace
