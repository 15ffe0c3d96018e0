// X's -geometry syntax as the viewer reads it before GLUT does: the sizes and offsets a value
// gives, the values that are none (which GLUT would take as a window of no size), and the
// usage error they give on the command line.
#include "app/options/x_geometry.h"

#include <gtest/gtest.h>

#include "app/options/command_line.h"

namespace {

TEST(ParseXGeometry, ReadsSizeAndOffsetsAsXWritesThem) {
    struct Case {
        const char* text;
        bool hasSize;
        int width, height;
        bool hasPosition;
        int x, y;
        bool fromRight, fromBottom;
    };
    const Case cases[] = {
        {"640x480", true, 640, 480, false, 0, 0, false, false},
        {"640X480", true, 640, 480, false, 0, 0, false, false},
        {"=800x600", true, 800, 600, false, 0, 0, false, false},
        {"640x480+10+20", true, 640, 480, true, 10, 20, false, false},
        {"640x480-0-0", true, 640, 480, true, 0, 0, true, true},
        {"+5-7", false, 0, 0, true, 5, 7, false, true},
        {"32767x32767", true, 32767, 32767, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<XGeometry> g = parseXGeometry(c.text);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->hasSize, c.hasSize);
        EXPECT_EQ(g->width, c.width);
        EXPECT_EQ(g->height, c.height);
        EXPECT_EQ(g->hasPosition, c.hasPosition);
        EXPECT_EQ(g->x, c.x);
        EXPECT_EQ(g->y, c.y);
        EXPECT_EQ(g->xFromRight, c.fromRight);
        EXPECT_EQ(g->yFromBottom, c.fromBottom);
    }
}

TEST(ParseXGeometry, NothingForWhatIsNoGeometry) {
    for (const char* bad : {"", "=", "banana", "0x0", "640x0", "0x480", "100x", "x480", "640x480+",
                            "640x480+1+", "640x480+1", "+1", "640x480 ", " 640x480", "640*480",
                            "640x480+1+2+3", "1234567x2", "-640x480", "640x480+a+b"}) {
        EXPECT_FALSE(parseXGeometry(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(GeometryCorner, OffsetsFromTheRightAndBottomCountFromTheFarEdges) {
    const XGeometry g = *parseXGeometry("200x100-10-20");
    EXPECT_EQ(geometryLeft(g, 200, 1280), 1280 - 200 - 10);
    EXPECT_EQ(geometryTop(g, 100, 1024), 1024 - 100 - 20);
    const XGeometry h = *parseXGeometry("200x100+10+20");
    EXPECT_EQ(geometryLeft(h, 200, 1280), 10);
    EXPECT_EQ(geometryTop(h, 100, 1024), 20);
}

TEST(CommandLineGeometry, AValueThatIsNoGeometryIsAUsageErrorAndAGoodOneIsRead) {
    const CommandLine bad = parseCommandLine({"anaglyph", "-geometry", "banana"}, ViewerOptions{});
    EXPECT_TRUE(bad.exitNow);
    EXPECT_EQ(bad.exitCode, kUsageErrorExit);
    EXPECT_EQ(bad.error, "-geometry banana: not WIDTHxHEIGHT, +X+Y or both, with sizes from 1");
    const CommandLine good = parseCommandLine(
        {"anaglyph", "-display", ":3", "-geometry", "640x480+1+2"}, ViewerOptions{});
    EXPECT_FALSE(good.exitNow) << good.err;
    ASSERT_TRUE(good.geometry.has_value());
    EXPECT_EQ(good.geometry->width, 640);
    EXPECT_EQ(good.display, ":3");
    const std::vector<std::string> glut = {"-display", ":3", "-geometry", "640x480+1+2"};
    EXPECT_EQ(good.glutArgs, glut);
}

}  // namespace
