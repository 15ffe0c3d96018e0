// The window view's projection, through glFrustum's own matrix: hand-computed
// frusta, the screen plane that never moves, parallax by similar triangles, no
// vertical disparity, and a window moved or resized on the screen.
#include "camera/window_projection.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr double kNear = 10.0;
constexpr double kFar = 100000.0;
constexpr double kMmTolerance = 1e-6;
constexpr double kPixelTolerance = 1e-6;

// A 1000 x 800 px screen of 400 x 320 mm (0.4 mm a pixel), and a window on it.
DeskPixels desk(int x, int y, int width, int height) {
    DeskPixels d;
    d.windowX = x;
    d.windowY = y;
    d.windowWidth = width;
    d.windowHeight = height;
    d.screenWidth = 1000;
    d.screenHeight = 800;
    d.screenWidthMm = 400.0f;
    d.screenHeightMm = 320.0f;
    return d;
}

// The window pixel (x right, y down) where GL puts the point: the frustum's
// matrix times the translation by minus the eye, the perspective divide, the
// viewport.
WindowPoint drawnAt(const DeskPixels& d, Vec3 eye, Vec3 point) {
    const ScreenRect window = windowOnScreen(d);
    double m[16];
    frustumMatrix(frustumThrough(window, eye, kNear, kFar), m);
    const double p[4] = {static_cast<double>(point.x) - eye.x, static_cast<double>(point.y) - eye.y,
                         static_cast<double>(point.z) - eye.z, 1.0};
    double clip[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) clip[row] += m[4 * col + row] * p[col];
    }
    const double ndcX = clip[0] / clip[3];
    const double ndcY = clip[1] / clip[3];
    return {(ndcX + 1.0) * 0.5 * d.windowWidth, (1.0 - ndcY) * 0.5 * d.windowHeight};
}

TEST(WindowProjection, WindowRectangleInMillimetres) {
    const ScreenRect rect = windowOnScreen(desk(100, 200, 500, 300));
    EXPECT_NEAR(rect.left, -160.0, kMmTolerance);  // (100 - 500) px * 0.4
    EXPECT_NEAR(rect.right, 40.0, kMmTolerance);
    EXPECT_NEAR(rect.top, 80.0, kMmTolerance);  // (400 - 200) px * 0.4
    EXPECT_NEAR(rect.bottom, -40.0, kMmTolerance);
    const ScreenRect full = windowOnScreen(desk(0, 0, 1000, 800));
    EXPECT_NEAR(full.left, -200.0, kMmTolerance);
    EXPECT_NEAR(full.right, 200.0, kMmTolerance);
    EXPECT_NEAR(full.top, 160.0, kMmTolerance);
    EXPECT_NEAR(full.bottom, -160.0, kMmTolerance);
}

TEST(WindowProjection, HandComputedFrusta) {
    struct Case {
        ScreenRect window;
        Vec3 eye;
        double left, right, bottom, top;
    };
    const Case cases[] = {
        // Centred eye, 500 mm away: the edges scaled by 10 / 500.
        {{-100, 100, -50, 50}, {0, 0, 500}, -2.0, 2.0, -1.0, 1.0},
        // Eye up and right: the frustum leans the other way.
        {{-100, 200, -50, 100}, {20, 10, 500}, -2.4, 3.6, -1.2, 1.8},
        // Eye beyond the window's left edge: the whole frustum lies to its right.
        {{-100, 100, -50, 50}, {-300, 0, 1000}, 2.0, 4.0, -0.5, 0.5},
    };
    for (const Case& c : cases) {
        const Frustum f = frustumThrough(c.window, c.eye, kNear, kFar);
        EXPECT_NEAR(f.left, c.left, 1e-9);
        EXPECT_NEAR(f.right, c.right, 1e-9);
        EXPECT_NEAR(f.bottom, c.bottom, 1e-9);
        EXPECT_NEAR(f.top, c.top, 1e-9);
        EXPECT_EQ(f.zNear, kNear);
        EXPECT_EQ(f.zFar, kFar);
    }
}

TEST(WindowProjection, ScreenPlanePointsStayPutFromEveryEye) {
    const DeskPixels d = desk(100, 200, 500, 300);
    const ScreenRect window = windowOnScreen(d);
    const std::vector<Vec3> eyes = {
        {0, 0, 600}, {-250, 40, 450}, {300, -120, 900}, {15, 300, 120}, {-600, -400, 2000}};
    std::mt19937 rng(18u);
    std::uniform_real_distribution<float> across(window.left, window.right);
    std::uniform_real_distribution<float> down(window.bottom, window.top);
    for (int i = 0; i < 20; ++i) {
        const Vec3 point{across(rng), down(rng), 0.0f};
        // Where the point lies in the window: 0.4 mm a pixel from its top-left corner.
        const double column = (point.x - window.left) / 0.4;
        const double row = (window.top - point.y) / 0.4;
        for (const Vec3& eye : eyes) {
            const WindowPoint seen = drawnAt(d, eye, point);
            EXPECT_NEAR(seen.x, column, 1e-3) << "eye " << eye.x << "," << eye.y << "," << eye.z;
            EXPECT_NEAR(seen.y, row, 1e-3);
        }
    }
}

TEST(WindowProjection, ParallaxBySimilarTriangles) {
    // Window pixels of 0.4 mm. The eye moves 70 mm right at 600 mm: a point 100
    // mm behind the glass moves 70 * 100 / 700 = 10 mm with it, one 100 mm in
    // front moves 70 * 100 / 500 = 14 mm against it. Up and down the same.
    const DeskPixels d = desk(250, 250, 500, 300);
    const Vec3 eye{0, 0, 600};
    struct Case {
        Vec3 point;
        Vec3 move;
        double dxMm, dyMm;
    };
    const Case cases[] = {
        {{10, 5, -100}, {70, 0, 0}, 10.0, 0.0},    {{10, 5, 100}, {70, 0, 0}, -14.0, 0.0},
        {{-20, 0, -100}, {0, -70, 0}, 0.0, -10.0}, {{-20, 0, 100}, {0, -70, 0}, 0.0, 14.0},
        {{0, 0, -600}, {-70, 0, 0}, -35.0, 0.0},  // twice as deep as the eye: half its move
    };
    for (const Case& c : cases) {
        const WindowPoint before = drawnAt(d, eye, c.point);
        const WindowPoint after = drawnAt(d, eye + c.move, c.point);
        EXPECT_NEAR((after.x - before.x) * 0.4, c.dxMm, 1e-3);
        EXPECT_NEAR(-(after.y - before.y) * 0.4, c.dyMm, 1e-3);
        // The plain geometry agrees with what GL draws.
        const WindowPoint geometric =
            seenInWindow(c.point, eye + c.move, windowOnScreen(d), d.windowWidth, d.windowHeight);
        EXPECT_NEAR(geometric.x, after.x, kPixelTolerance * 1000);
        EXPECT_NEAR(geometric.y, after.y, kPixelTolerance * 1000);
    }
}

TEST(WindowProjection, EyesAtOneHeightHaveNoVerticalDisparity) {
    const DeskPixels d = desk(100, 100, 800, 450);
    const Vec3 left{-31.5f, 40.0f, 550.0f};
    const Vec3 right{31.5f, 40.0f, 550.0f};
    std::mt19937 rng(1818u);
    std::uniform_real_distribution<float> coordinate(-150.0f, 150.0f);
    for (int i = 0; i < 50; ++i) {
        const Vec3 point{coordinate(rng), coordinate(rng), coordinate(rng)};
        const WindowPoint a = drawnAt(d, left, point);
        const WindowPoint b = drawnAt(d, right, point);
        EXPECT_NEAR(a.y, b.y, 1e-6) << point.x << "," << point.y << "," << point.z;
        // Behind the glass the left eye sees a point further left (uncrossed),
        // in front further right (crossed).
        if (point.z < 0.0f) {
            EXPECT_LT(a.x, b.x);
        } else if (point.z > 0.0f) {
            EXPECT_GT(a.x, b.x);
        }
    }
}

TEST(WindowProjection, MovedOrResizedWindowKeepsTheSceneInSpace) {
    const Vec3 eye{30, -20, 700};
    const Vec3 point{-40, 25, -80};
    const DeskPixels start = desk(200, 150, 400, 300);
    const WindowPoint seen = drawnAt(start, eye, point);
    const Frustum f0 = frustumThrough(windowOnScreen(start), eye, kNear, kFar);

    // 50 px right and 20 px down on the screen: the frustum moves by those
    // 20 mm and 8 mm scaled to the near plane, and the point is drawn 50 px
    // further left and 20 px higher in the window: it stays where it is.
    const DeskPixels moved = desk(250, 170, 400, 300);
    const Frustum f1 = frustumThrough(windowOnScreen(moved), eye, kNear, kFar);
    EXPECT_NEAR(f1.left - f0.left, 20.0 * kNear / 700, 1e-6);
    EXPECT_NEAR(f1.right - f0.right, 20.0 * kNear / 700, 1e-6);
    EXPECT_NEAR(f1.top - f0.top, -8.0 * kNear / 700, 1e-6);
    EXPECT_NEAR(f1.bottom - f0.bottom, -8.0 * kNear / 700, 1e-6);
    const WindowPoint seenMoved = drawnAt(moved, eye, point);
    EXPECT_NEAR(seenMoved.x, seen.x - 50, 1e-3);
    EXPECT_NEAR(seenMoved.y, seen.y - 20, 1e-3);

    // Twice as wide, the top-left corner kept: only the right edge moves, and
    // the point keeps its pixel.
    const DeskPixels wider = desk(200, 150, 800, 300);
    const Frustum f2 = frustumThrough(windowOnScreen(wider), eye, kNear, kFar);
    EXPECT_NEAR(f2.left, f0.left, 1e-9);
    EXPECT_NEAR(f2.right - f0.right, 160.0 * kNear / 700, 1e-6);
    EXPECT_NEAR(f2.top, f0.top, 1e-9);
    EXPECT_NEAR(f2.bottom, f0.bottom, 1e-9);
    const WindowPoint seenWider = drawnAt(wider, eye, point);
    EXPECT_NEAR(seenWider.x, seen.x, 1e-3);
    EXPECT_NEAR(seenWider.y, seen.y, 1e-3);
}

}  // namespace
