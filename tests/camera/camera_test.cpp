// The virtual camera: its pose and eyes from modelview matrices, degenerate ones included, its
// defaults, and the shear matrix with the line it writes.
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>
#include <sstream>

namespace {

using Matrix = std::array<float, 16>;  // column-major, as glGetFloatv returns it

// For values that pass through a normalisation or a rounded sine or cosine. Values expected
// unchanged are compared with expectVec's default of zero.
constexpr float kTolerance = 1e-6f;

// With the default tolerance of zero each component must match exactly, though 0 and -0 still
// count as equal. A NaN fails at any tolerance, so a division by a zero length would show up here.
void expectVec(Vec3 actual, Vec3 expected, float tolerance = 0.0f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Rotation by `degrees` about y followed by one about x, built in double.
Matrix rotation(double yDegrees, double xDegrees) {
    // Working in double leaves one rounding to float, at the cast below, so the matrix is accurate
    // enough for kTolerance.
    const double ay = yDegrees * M_PI / 180.0;
    const double ax = xDegrees * M_PI / 180.0;
    const double cy = std::cos(ay), sy = std::sin(ay), cx = std::cos(ax), sx = std::sin(ax);
    // Rx * Ry, rows r, columns c.
    const double r[3][3] = {{cy, 0, sy}, {sx * sy, cx, -sx * cy}, {-cx * sy, sx, cx * cy}};
    Matrix m = identity();
    // r is indexed row first and m is column-major, so r[row][c] goes to m[4 * c + row]. The
    // translation and the last row keep their identity values.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m[4 * c + row] = static_cast<float>(r[row][c]);
    return m;
}

// The first three of the column's four elements; the fourth belongs to the matrix's bottom row.
Vec3 column(const Matrix& m, int c) { return {m[4 * c], m[4 * c + 1], m[4 * c + 2]}; }

TEST(CameraPose, IdentityModelview) {
    Camera camera;
    const Matrix m = identity();
    camera.setFromModelview(m.data());
    expectVec(camera.direction(), {0, 0, 1});
    expectVec(camera.up(), {0, 1, 0});
    expectVec(camera.side(), {-1, 0, 0});
    expectVec(camera.position(), {0, 0, 0});
    expectVec(camera.target(), {0, 0, 10});
    // Each eye lies half the default separation of 0.33 from the position, the right eye along
    // side() and the left eye against it.
    expectVec(camera.leftEye(), {0.165f, 0, 0});
    expectVec(camera.rightEye(), {-0.165f, 0, 0});
}

TEST(CameraPose, UniformScaleOnRotationGivesTheRotationsAxes) {
    const Matrix r = rotation(30.0, 20.0);
    Matrix scaled = r;
    // Elements 0 to 11 are the three axis columns. The translation is set afterwards, unscaled,
    // because the position must come back exactly as stored.
    for (int i = 0; i < 12; ++i) scaled[i] *= 2.0f;
    scaled[12] = 1.5f;
    scaled[13] = -2.25f;
    scaled[14] = -7.0f;

    Camera camera;
    camera.setFromModelview(scaled.data());
    // For a rotation: direction and up are its third and second columns, side
    // the negated first one (the viewer's right).
    expectVec(camera.direction(), column(r, 2), kTolerance);
    expectVec(camera.up(), column(r, 1), kTolerance);
    const Vec3 first = column(r, 0);
    expectVec(camera.side(), {-first.x, -first.y, -first.z}, kTolerance);
    expectVec(camera.position(), {1.5f, -2.25f, -7.0f});
    const Vec3 d = column(r, 2);
    // The target is 10 units along the direction, which multiplies the direction's rounding error
    // by ten, hence the wider tolerance.
    expectVec(camera.target(), {1.5f + 10 * d.x, -2.25f + 10 * d.y, -7.0f + 10 * d.z}, 1e-5f);
}

// The second column is still (0, 1, 0), yet up and side are expected to be zero: without a
// direction no axis is left, and the eye falls back on the position.
TEST(CameraPose, DegenerateThirdColumnIsNotDivided) {
    Camera camera;
    Matrix m = identity();
    m[8] = m[9] = m[10] = 0.0f;
    m[12] = 3.0f;
    camera.setFromModelview(m.data());
    expectVec(camera.direction(), {0, 0, 0});
    expectVec(camera.up(), {0, 0, 0});
    expectVec(camera.side(), {0, 0, 0});
    expectVec(camera.position(), {3, 0, 0});
    expectVec(camera.leftEye(), {3, 0, 0});
}

TEST(CameraPose, LengthThresholdIsStrict) {
    Camera camera;
    Matrix m = identity();
    m[8] = 0.00001f;  // exactly the threshold: kept as copied
    m[9] = m[10] = 0.0f;
    camera.setFromModelview(m.data());
    expectVec(camera.direction(), {0.00001f, 0, 0});

    m[8] = 0.00002f;  // just longer: normalised
    camera.setFromModelview(m.data());
    expectVec(camera.direction(), {1, 0, 0}, kTolerance);
}

// Side is zero until a modelview is set, so both eyes coincide with the position even though the
// separation is already 0.33.
TEST(CameraPose, BeforeTheFirstModelview) {
    Camera camera;
    expectVec(camera.position(), {0, 0, 0});
    expectVec(camera.direction(), {0, 0, 1});
    expectVec(camera.up(), {0, 0, 0});
    expectVec(camera.side(), {0, 0, 0});
    expectVec(camera.leftEye(), camera.position());
    expectVec(camera.rightEye(), camera.position());
    expectVec(camera.target(), {0, 0, 10});
    EXPECT_EQ(camera.fovy(), 45.0f);
    EXPECT_EQ(camera.focalDistance(), 10.0f);
    EXPECT_EQ(camera.eyeSeparation(), 0.33f);
    EXPECT_EQ(camera.viewportWidth(), 1024);
    EXPECT_EQ(camera.viewportHeight(), 576);
}

TEST(CameraPose, SetViewportChangesNeitherEyesNorTarget) {
    Camera camera;
    // A rotated pose gives the eyes and target several non-zero components, so an unwanted
    // recomputation is more likely to show in the exact comparisons below.
    const Matrix m = rotation(-40.0, 15.0);
    camera.setFromModelview(m.data());
    const Vec3 left = camera.leftEye(), right = camera.rightEye(), target = camera.target();
    camera.setViewport(333, 1);
    EXPECT_EQ(camera.viewportWidth(), 333);
    EXPECT_EQ(camera.viewportHeight(), 1);
    EXPECT_TRUE(camera.leftEye() == left);
    EXPECT_TRUE(camera.rightEye() == right);
    EXPECT_TRUE(camera.target() == target);
}

// The expected elements are -2a at index 2 and 2b at index 6: a = 0.05 and b = -0.1 give -0.1 and
// -0.2. In column-major order both are in the third row, so x and y are added into z.
struct ShearCase {
    float a;
    float b;
    float index2;
    float index6;
    const char* line;
};

class ShearMatrix : public testing::TestWithParam<ShearCase> {};

TEST_P(ShearMatrix, ValuesAndLine) {
    const ShearCase& c = GetParam();
    float out[16];
    for (float& v : out) v = 42.0f;  // every element must be written
    std::ostringstream log;
    Camera::shearMatrix(out, c.a, c.b, log);
    const Matrix id = identity();
    for (int i = 0; i < 16; ++i) {
        // Apart from those two elements the result must be the identity, compared exactly;
        // doubling a float adds no rounding.
        const float expected = i == 2 ? c.index2 : i == 6 ? c.index6 : id[i];
        EXPECT_EQ(out[i], expected) << "index " << i;
    }
    // The line holds a and b as passed in, not the doubled values stored in the matrix.
    EXPECT_EQ(log.str(), c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShearMatrix,
                         testing::Values(ShearCase{0.0f, 0.0f, 0.0f, 0.0f, "0:0\n"},
                                         ShearCase{0.05f, -0.1f, -0.1f, -0.2f, "0.05:-0.1\n"},
                                         ShearCase{-0.25f, 0.125f, 0.5f, 0.25f, "-0.25:0.125\n"}));

TEST(ShearMatrixLog, DefaultGoesToStandardOutput) {
    std::ostringstream captured;
    // The old buffer must be put back while captured still exists, or std::cout would be left
    // pointing at a destroyed buffer.
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    float out[16];
    Camera::shearMatrix(out, 1.0f / 3.0f, 2.0f);
    std::cout.rdbuf(old);
    EXPECT_EQ(captured.str(), "0.333333:2\n");  // six significant digits
}

}  // namespace
