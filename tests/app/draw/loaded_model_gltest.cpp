// A model file drawn as the fourth "Model Type": where it lands in both
// passes, how it is lit and textured next to the built-in box, and what it
// leaves behind. The lit and textured cases run on the box too, so a flipped
// face normal or a flipped texture on either shows.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "app/draw/texture_upload.h"
#include "model/model_loader.h"
#include "model/teapot_size.h"
#include "tests/app/render_fixture.h"
#include "tests/support/model_files.h"

namespace {

constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;
constexpr int kBoxModel = 1;
// The unit cube file scaled to the teapot's diagonal.
const float kHalf = static_cast<float>(0.5 * kTeapotDiagonal / std::sqrt(3.0));
const Vec3 kCubeLo{-kHalf, -kHalf, -kHalf};
const Vec3 kCubeHi{kHalf, kHalf, kHalf};

struct CubeFile {
    const char* name;
    std::function<std::string(const std::string& folder)> write;
};
const CubeFile kStl{"binary stl",
                    [](const std::string& d) { return writeCubeBinaryStl(d + "/c.stl"); }};
const CubeFile kBareObj{"obj without normals", [](const std::string& d) {
                            return writeCubeObj(d + "/bare.obj", false, CubeTexture::None);
                        }};
const CubeFile kUvObj{"obj with uv", [](const std::string& d) {
                          return writeCubeObj(d + "/uv.obj", true, CubeTexture::Front);
                      }};
const CubeFile kUvGlb{"glb with uv", [](const std::string& d) {
                          return writeCubeGlb(d + "/uv.glb", CubeTexture::Front);
                      }};

class LoadedModelTest : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        app.m_realCamera.m_err = &err;  // no capture: a poll says so
    }

    void load(const CubeFile& file) {
        const MeshResult result = loadModelFile(file.write(scratchFolder("gl")));
        ASSERT_TRUE(result.ok()) << result.error;
        app.m_modelMesh = result.mesh;
        ASSERT_TRUE(app.upload_model());
        app.m_model = kLoadedModel;
    }

    void setDrawing(GLenum polygonMode, bool lighting) {
        app.m_polygonMode = polygonMode;
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
        app.m_lighting = lighting;
        lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    }

    // The selected model alone, from eye towards the origin.
    cv::Mat drawFrom(Vec3 eye, Vec3 up) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, up.x, up.y, up.z);
        app.draw_model();
        glPopMatrix();
        return readFramebuffer();
    }
};

int countSet(const cv::Mat& image, int channel, const PixelRect& inside) {
    int count = 0;
    for (int row = int(inside.top) + 2; row < int(inside.bottom) - 2; ++row) {
        for (int col = int(inside.left) + 2; col < int(inside.right) - 2; ++col) {
            count += image.at<cv::Vec3b>(row, col)[channel] != 0;
        }
    }
    return count;
}

double area(const PixelRect& r) { return (r.right - r.left - 4) * (r.bottom - r.top - 4); }

TEST_F(LoadedModelTest, CubeCoversItsProjectionInBothPassesInEveryWayOfDrawing) {
    load(kStl);
    struct Way {
        GLenum mode;
        bool lighting;
    };
    for (int filter : {0, 1, 2}) {
        for (const Way way :
             {Way{GL_FILL, false}, Way{GL_FILL, true}, Way{GL_LINE, false}, Way{GL_LINE, true}}) {
            SCOPED_TRACE(testing::Message() << "filter " << filter << " mode " << way.mode
                                            << " lighting " << way.lighting);
            app.m_eyeFilter = filter;
            setDrawing(way.mode, way.lighting);
            const cv::Mat image = frame();
            const bool stereo = filter != 2;
            const PixelRect first = projectBox(stereo ? kLeftEye : kRestPosition, kRestTarget,
                                               kRestUp, kCubeLo, kCubeHi);
            const PixelRect second = projectBox(stereo ? kRightEye : kRestPosition, kRestTarget,
                                                kRestUp, kCubeLo, kCubeHi);
            expectCovers(channelBounds(image, kRed), first);
            expectCovers(channelBounds(image, kGreen), second);
            if (filter == 0) {
                EXPECT_EQ(channelBounds(image, kBlue).area(), 0);
            } else {
                expectCovers(channelBounds(image, kBlue), second);
            }
            // Filled, the projection is covered; as lines, mostly left empty.
            const double share = countSet(image, kRed, first) / area(first);
            if (way.mode == GL_FILL) {
                EXPECT_GT(share, 0.99);
            } else {
                EXPECT_LT(share, 0.2);
            }
            dumpImageIfFailed(image, "_" + std::to_string(filter) + "_" + std::to_string(way.mode));
        }
    }
}

// Lit and filled, straight on from each side: the face towards the viewer
// turns its normal to the light, which sits at the eye, so it shows bright
// (the ambient part alone, for a normal that points away, is about 31 of 255).
TEST_F(LoadedModelTest, LitSolidFacesTowardsTheViewerAreBrightOnTheBoxAndOnLoadedModels) {
    struct View {
        const char* side;
        Vec3 eye;
        Vec3 up;
    };
    const View views[] = {
        {"top", {0, 6, 0}, {0, 0, 1}},   {"bottom", {0, -6, 0}, {0, 0, 1}},
        {"right", {6, 0, 0}, {0, 1, 0}}, {"left", {-6, 0, 0}, {0, 1, 0}},
        {"front", {0, 0, 6}, {0, 1, 0}}, {"back", {0, 0, -6}, {0, 1, 0}},
    };
    constexpr int kBrightAtLeast = 200;
    const auto checkAllSides = [&](const char* model) {
        setDrawing(GL_FILL, true);
        for (const View& view : views) {
            SCOPED_TRACE(testing::Message() << model << ", " << view.side);
            const cv::Mat image = drawFrom(view.eye, view.up);
            const cv::Vec3b centre =
                image.at<cv::Vec3b>(kTestWindowHeight / 2, kTestWindowWidth / 2);
            for (int c = 0; c < 3; ++c) EXPECT_GE(centre[c], kBrightAtLeast);
            dumpImageIfFailed(image, std::string("_") + view.side);
        }
    };
    app.m_model = kBoxModel;
    checkAllSides("box");
    for (const CubeFile& file : {kStl, kBareObj}) {
        load(file);
        checkAllSides(file.name);
    }
}

// The camera image as four quadrants, each its own colour (BGR), first row on top.
const cv::Vec3b kTopLeft{0, 0, 255};
const cv::Vec3b kTopRight{0, 255, 0};
const cv::Vec3b kBottomLeft{255, 0, 0};
const cv::Vec3b kBottomRight{255, 255, 255};

void uploadQuadrants(GLuint texture) {
    cv::Mat bgr(48, 64, CV_8UC3);
    for (int row = 0; row < bgr.rows; ++row) {
        for (int col = 0; col < bgr.cols; ++col) {
            const bool top = row < bgr.rows / 2;
            const bool left = col < bgr.cols / 2;
            bgr.at<cv::Vec3b>(row, col) =
                top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
        }
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_TRUE(uploadCameraImage(bgr, 0));
    glBindTexture(GL_TEXTURE_2D, 0);
}

// "Camera Output To: Scene": the face the viewer sees at rest shows the
// camera image upright and not mirrored, on the box as on a loaded cube,
// whether the file brings texture coordinates or gets the front projection.
TEST_F(LoadedModelTest, TexturedFrontShowsTheCameraImageUprightOnTheBoxAndOnLoadedModels) {
    uploadQuadrants(app.m_texture);
    app.set_camera_output(false, true);
    app.m_eyeFilter = 2;
    const auto checkFront = [&](const char* model, float half) {
        SCOPED_TRACE(model);
        const cv::Mat image = frame();
        const PixelRect face = projectBox(kRestPosition, kRestTarget, kRestUp,
                                          {-half, -half, -half}, {half, half, -half});
        const auto at = [&](double x, double y) {
            return image.at<cv::Vec3b>(int(face.top + y * (face.bottom - face.top)),
                                       int(face.left + x * (face.right - face.left)));
        };
        EXPECT_EQ(at(0.25, 0.25), kTopLeft);
        EXPECT_EQ(at(0.75, 0.25), kTopRight);
        EXPECT_EQ(at(0.25, 0.75), kBottomLeft);
        EXPECT_EQ(at(0.75, 0.75), kBottomRight);
        dumpImageIfFailed(image, std::string("_") + model);
    };
    app.m_model = kBoxModel;
    checkFront("box", 0.5f);
    for (const CubeFile& file : {kStl, kUvObj, kUvGlb}) {
        load(file);
        checkFront(file.name, kHalf);
    }
}

TEST_F(LoadedModelTest, ValueThreeDrawsTheFileOnceOneIsLoaded) {
    app.m_eyeFilter = 2;
    app.m_model = 0;
    const cv::Mat teapot = frame();
    load(kStl);
    const cv::Mat cube = frame();
    EXPECT_GT(cv::norm(cube, teapot, cv::NORM_L1), 0);
    expectCovers(channelBounds(cube, kGreen),
                 projectBox(kRestPosition, kRestTarget, kRestUp, kCubeLo, kCubeHi));
    dumpImageIfFailed(cube);
}

TEST_F(LoadedModelTest, DrawingLeavesMatricesArraysAndBuffersAsItFoundThem) {
    load(kStl);
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    app.draw_model();
    GLint depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
        EXPECT_FALSE(glIsEnabled(array)) << array;
    }
    GLint arrayBuffer = -1;
    GLint elementBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);
    // The CPU copy is gone once the GPU holds it.
    EXPECT_TRUE(app.m_modelMesh.indices.empty());
    EXPECT_EQ(app.m_modelBuffers.triangleCount(), 12u);
}

TEST_F(LoadedModelTest, StartOptionsGoThroughTheMenuSetters) {
    app.m_options.model = 2;
    app.m_options.eyeFilter = 1;
    app.m_options.drawMode = 1;
    app.apply_start_options();
    EXPECT_EQ(app.m_model, 2);
    EXPECT_EQ(app.m_eyeFilter, 1);
    EXPECT_EQ(app.m_polygonMode, GLenum(GL_FILL));
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    app.m_options.drawMode = 0;
    app.apply_start_options();
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
}

// The size loaded models are scaled to is the teapot's, as GLUT draws it.
TEST_F(LoadedModelTest, TeapotExtentsAreThoseGlutDraws) {
    std::vector<GLfloat> feedback(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-4, 4, -4, 4, -4, 4);  // window x = (x + 4) / 8 * width, and so on
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRenderMode(GL_FEEDBACK);
    app.draw_teapot();
    const GLint count = glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    ASSERT_GT(count, 0);
    float lo[3] = {1e9f, 1e9f, 1e9f};
    float hi[3] = {-1e9f, -1e9f, -1e9f};
    const float size[3] = {float(kTestWindowWidth), float(kTestWindowHeight), 1.0f};
    for (GLint i = 0; i < count;) {
        const GLfloat token = feedback[i++];
        if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
            continue;
        }
        ASSERT_EQ(token, GLfloat(GL_POLYGON_TOKEN));
        const int corners = int(feedback[i++]);
        for (int k = 0; k < corners; ++k, i += 3) {
            for (int axis = 0; axis < 3; ++axis) {
                const float v = feedback[i + axis] / size[axis] * 8.0f - 4.0f;
                lo[axis] = std::min(lo[axis], v);
                hi[axis] = std::max(hi[axis], v);
            }
        }
    }
    const float extents[3] = {kTeapotExtentX, kTeapotExtentY, kTeapotExtentZ};
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(hi[axis] - lo[axis], extents[axis], 2e-3f);
}

// After a window resize (as full screen gives) the projection takes the new
// aspect and the panel the top-left quarter of the new viewport.
TEST_F(LoadedModelTest, ResizeMovesTheAspectAndThePanelAlong) {
    constexpr int kWidth = 800;
    constexpr int kHeight = 300;
    app.resize(kWidth, kHeight);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_NEAR(projection[5] / projection[0], float(kWidth) / kHeight, 1e-4f);

    app.m_model = kBoxModel;
    app.m_cameraPanel = true;
    app.m_eyeFilter = 2;
    const cv::Mat image = frame();
    // The empty texture draws the panel as a half-strength white quad.
    cv::Mat grey;
    cv::inRange(image, cv::Scalar(100, 100, 100), cv::Scalar(160, 160, 160), grey);
    const cv::Rect panel = cv::boundingRect(grey);
    EXPECT_EQ(panel, cv::Rect(0, kTestWindowHeight - kHeight, kWidth / 2, kHeight / 2));
    dumpImageIfFailed(image);
    app.resize(kTestWindowWidth, kTestWindowHeight);
}

}  // namespace
