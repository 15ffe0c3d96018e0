// The tracker's folders are layers in pipeline order: a file may include its
// own folder and the folders below it, never one above, so the tracker core
// needs neither the capture nor the viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first; "" is realcamera/ itself (the tracker's poll), above every
// stage and below only the capture that feeds it.
const std::vector<std::string> kLayers = {
    "simd",       "frames",    "integral", "pass/hls", "pass/background",
    "pass/score", "pass/gate", "pass",     "colours",  "search",
    "glasses",    "",          "capture",
};

const fs::path kRoot = fs::path(ANAGLYPH_SOURCE_DIR) / "realcamera";

// The layer of a path relative to realcamera/, or -1 for a folder not listed.
int layerOf(const fs::path& relative) {
    const std::string folder = relative.parent_path().generic_string();
    for (size_t i = 0; i < kLayers.size(); ++i) {
        if (kLayers[i] == folder) return static_cast<int>(i);
    }
    return -1;
}

struct Include {
    fs::path from;
    std::string target;  // relative to realcamera/
};

std::vector<Include> trackerIncludes() {
    static const std::regex include(R"re(^\s*#\s*include\s*"realcamera/([^"]+)")re");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, include)) {
                found.push_back({fs::relative(entry.path(), kRoot), match[1].str()});
            }
        }
    }
    return found;
}

TEST(RealcameraLayers, EveryFileSitsInAKnownFolder) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        EXPECT_GE(layerOf(fs::relative(entry.path(), kRoot)), 0) << entry.path();
    }
    EXPECT_GT(files, 0) << "no sources under " << kRoot;
}

TEST(RealcameraLayers, NoIncludeRunsBackUp) {
    const std::vector<Include> includes = trackerIncludes();
    ASSERT_FALSE(includes.empty());
    for (const Include& include : includes) {
        const int from = layerOf(include.from), to = layerOf(include.target);
        EXPECT_TRUE(fs::exists(kRoot / include.target)) << include.from << " -> " << include.target;
        EXPECT_LE(to, from) << include.from << " includes " << include.target
                            << ", a folder above its own";
    }
}

TEST(RealcameraLayers, TheLayerRuleCatchesAnArrowUp) {
    // The check itself: the search reaching into the capture must count as up.
    EXPECT_GT(layerOf("capture/capture_source.h"), layerOf("search/lens_search.cpp"));
    EXPECT_GT(layerOf("real_camera.h"), layerOf("pass/frame_pass.cpp"));
    EXPECT_EQ(layerOf("elsewhere/x.h"), -1);
}

}  // namespace
