// Sizing and placing a model for the window view.
#include "camera/model_in_window.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelInWindow, BoundsOfPositions) {
    const Bounds b = boundsOfPositions({1, -2, 3, -4, 5, 0.5f, 2, 0, -6});
    EXPECT_EQ(b.lo, (Vec3{-4, -2, -6}));
    EXPECT_EQ(b.hi, (Vec3{2, 5, 3}));
    EXPECT_EQ(b.centre(), (Vec3{-1, 1.5f, -1.5f}));
    EXPECT_EQ(boundsOfPositions({}).hi, (Vec3{}));
}

TEST(ModelInWindow, HeightFillsSixtyPercentOfTheWindow) {
    struct Case {
        Bounds bounds;
        float windowHeightMm;
        float mmPerUnit;
    };
    const Case cases[] = {
        {{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, 150.0f, 90.0f},  // a unit box
        {{{-1.5f, -0.7875f, -1}, {1.7169f, 0.7875f, 1}}, 300.0f, 0.6f * 300.0f / 1.575f},
        // Flat: a sheet 4 wide and 0.1 high is sized as if a quarter of 4 high.
        {{{-2, -0.05f, -1}, {2, 0.05f, 1}}, 200.0f, 0.6f * 200.0f / 1.0f},
        // A single point cannot be sized; it is drawn as it is.
        {{{1, 1, 1}, {1, 1, 1}}, 200.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(modelScaleMm(c.bounds, c.windowHeightMm), c.mmPerUnit, 1e-3f);
    }
}

TEST(ModelInWindow, AnchorAtTheWindowsCentreInTheScreenPlane) {
    const ModelAnchor a = anchorIn(-160.0f, 40.0f, -40.0f, 80.0f);
    EXPECT_EQ(a.centre, (Vec3{-60.0f, 20.0f, 0.0f}));
    EXPECT_EQ(a.windowHeightMm, 120.0f);
}

}  // namespace
