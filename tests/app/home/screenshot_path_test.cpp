// The screenshot's folder and name: XDG_PICTURES_DIR from the environment or
// user-dirs.dirs ($HOME expanded, nothing else), the model's stem made safe,
// and the time stamp with its suffix for a second shot in the same second.
#include "app/home/screenshot_path.h"

#include <gtest/gtest.h>

#include "app/options/viewer_options.h"

namespace {

TEST(ScreenshotPath, PicturesFolder) {
    struct Case {
        const char* environment;
        const char* userDirs;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u", "/data/pics"},
        {"",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/u", "/home/u/Bilder"},
        {"", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/home/u", "/srv/photos"},
        {"", "  XDG_PICTURES_DIR=\"$HOME\"  \n", "/home/u", "/home/u"},
        {"", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/u",
         "/home/u/b"},
        {"relative", "", "/home/u", "/home/u/Pictures"},
        {"", "", "/home/u", "/home/u/Pictures"},
        {"", "", "", ""},
        // Anything a shell would do more with is passed over, never run.
        {"", "XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", "/home/u", "/home/u/Pictures"},
        {"", "XDG_PICTURES_DIR=\"`id`\"\n", "/home/u", "/home/u/Pictures"},
        {"", "XDG_PICTURES_DIR=\"$HOME/$USER\"\n", "/home/u", "/home/u/Pictures"},
        {"", "XDG_PICTURES_DIR=\"${HOME}/P\"\n", "/home/u", "/home/u/Pictures"},
        {"", "XDG_PICTURES_DIR=\"$HOMEX/P\"\n", "/home/u", "/home/u/Pictures"},
        {"", "XDG_PICTURES_DIR=$HOME/P\n", "/home/u", "/home/u/Pictures"},
        {"", "XDG_PICTURES_DIR=\"P\\\"Q\"\n", "/home/u", "/home/u/Pictures"},
        {"", "XDG_PICTURES_DIR=\"Pictures\"\n", "/home/u", "/home/u/Pictures"},
        {"", "XDG_PICTURES_DIR=\"$HOME/P\"\n", "", ""},
        {"", "#XDG_PICTURES_DIR=\"/srv/p\"\n", "/home/u", "/home/u/Pictures"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picturesFolder(c.environment, c.userDirs, c.home), c.expected)
            << c.environment << " | " << c.userDirs << " | " << c.home;
    }
}

TEST(ScreenshotPath, Stem) {
    struct Case {
        int model;
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {0, "", "teapot"},
        {1, "", "box"},
        {2, "", "table"},
        {2, "part.stl", "table"},  // --model-type over the file
        {kLoadedModel, "/models/part.stl", "part"},
        {kLoadedModel, "scan.v2.glb", "scan.v2"},
        {kLoadedModel, "my part (final).obj", "my_part__final_"},
        {kLoadedModel, "../../etc/passwd", "passwd"},
        {kLoadedModel, ".hidden.ply", "_hidden"},
        {kLoadedModel, ".hidden", "_hidden"},  // a hidden name, not an extension
        {kLoadedModel, ".stl", "_stl"},
        {kLoadedModel, "..ply", "_.ply"},
        {kLoadedModel, "dir/.scan.v2.glb", "_scan.v2"},
        {kLoadedModel, "-rf.stl", "-rf"},
        // Letters of any script keep their UTF-8; a symbol and a broken byte do not.
        {kLoadedModel, "t\xc3\xa9st.obj", "t\xc3\xa9st"},
        {kLoadedModel, "W\xc3\xbcrfel 2.stl", "W\xc3\xbcrfel_2"},
        {kLoadedModel, "\xe6\xa8\xa1\xe5\x9e\x8b.obj", "\xe6\xa8\xa1\xe5\x9e\x8b"},
        {kLoadedModel, "\xce\xb4\xce\xbf\xce\xba\xce\xb9\xce\xbc\xce\xae.ply",
         "\xce\xb4\xce\xbf\xce\xba\xce\xb9\xce\xbc\xce\xae"},
        {kLoadedModel, "5\xe2\x82\xac.stl", "5_"},
        {kLoadedModel,
         "a\xff"
         "b.stl",
         "a_b"},
        {kLoadedModel, "dir/", "model"},
        {kLoadedModel, "", "teapot"},  // no file loaded: the teapot is drawn
        {7, "", "teapot"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screenshotStem(c.model, c.file), c.expected) << c.model << " " << c.file;
    }
    EXPECT_EQ(screenshotStem(kLoadedModel, std::string(300, 'a') + ".stl"), std::string(64, 'a'));
    // 63 bytes of 'a' leave no room for the two of an e acute: never half a character.
    EXPECT_EQ(screenshotStem(kLoadedModel, std::string(63, 'a') + "\xc3\xa9.stl"),
              std::string(63, 'a'));
}

TEST(ScreenshotPath, FileName) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;  // January
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    EXPECT_EQ(screenshotFileName("teapot", t, 1), "teapot-20260105-070809.png");
    EXPECT_EQ(screenshotFileName("teapot", t, 2), "teapot-20260105-070809-2.png");
    EXPECT_EQ(screenshotFileName("part", t, 13), "part-20260105-070809-13.png");
}

}  // namespace
