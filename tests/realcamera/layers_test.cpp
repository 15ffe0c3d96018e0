// The libraries are layers: inside the tracker its folders run in pipeline
// order, a file including its own folder and the folders below it, never one
// above, so the tracker core needs neither the capture nor the viewer; and
// across the tree the tracker needs none of the viewer, the desk geometry,
// the models or the smoothing, while the desk geometry and the smoothing
// need nothing of the viewer. Every include is read, in either form and
// relative or not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first; "" is realcamera/ itself (the tracker's poll), above every
// stage and below only the capture that feeds it. The face tracker sits on
// top: it takes the glasses' geometry and boxes, and nothing of the glasses
// tracker includes it (or needs OpenCV's dnn).
const std::vector<std::string> kLayers = {
    "simd",       "frames",    "integral", "pass/hls", "pass/background",
    "pass/score", "pass/gate", "pass",     "colours",  "search",
    "glasses",    "",          "capture",  "face",
};

const fs::path kSourceRoot = fs::path(ANAGLYPH_SOURCE_DIR);
const fs::path kRoot = kSourceRoot / "realcamera";

// The top folders a library may not include from.
struct Barrier {
    std::string library;
    std::vector<std::string> forbidden;
};
const std::vector<Barrier> kBarriers = {
    {"realcamera", {"app", "camera", "model", "smoothing"}},
    {"camera", {"app"}},
    {"smoothing", {"app"}},
};

// The layer of a path relative to realcamera/, or -1 for a folder not listed.
int layerOf(const fs::path& relative) {
    const std::string folder = relative.parent_path().generic_string();
    for (size_t i = 0; i < kLayers.size(); ++i) {
        if (kLayers[i] == folder) return static_cast<int>(i);
    }
    return -1;
}

bool isSource(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

struct Include {
    fs::path from;        // relative to the source root
    fs::path target;      // relative to the source root, where it resolves
    std::string written;  // as the file spells it
};

// Where an include resolves: beside the including file first, as the
// compiler looks, then from the source root (the one include path).
fs::path resolve(const fs::path& root, const fs::path& from, const std::string& written) {
    const fs::path beside = (root / from).parent_path() / written;
    if (fs::exists(beside)) return fs::relative(fs::weakly_canonical(beside), fs::canonical(root));
    return fs::path(written).lexically_normal();
}

// Every #include of every source file under root/library, quoted or angled.
std::vector<Include> includesOf(const fs::path& root, const std::string& library) {
    static const std::regex include(R"re(^\s*#\s*include\s*["<]([^">]+)[">])re");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / library)) {
        if (!isSource(entry.path())) continue;
        const fs::path from = fs::relative(entry.path(), root);
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, include)) {
                found.push_back({from, resolve(root, from, match[1].str()), match[1].str()});
            }
        }
    }
    return found;
}

std::string topFolder(const fs::path& relative) {
    return relative.begin() == relative.end() ? "" : relative.begin()->string();
}

// "from includes target" for every include that crosses a barrier.
std::vector<std::string> barrierCrossings(const fs::path& root) {
    std::vector<std::string> crossings;
    for (const Barrier& barrier : kBarriers) {
        if (!fs::is_directory(root / barrier.library)) continue;
        for (const Include& include : includesOf(root, barrier.library)) {
            const std::string top = topFolder(include.target);
            for (const std::string& forbidden : barrier.forbidden) {
                if (top == forbidden) {
                    crossings.push_back(include.from.generic_string() + " includes " +
                                        include.written);
                }
            }
        }
    }
    return crossings;
}

TEST(RealcameraLayers, EveryFileSitsInAKnownFolder) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot)) {
        if (!isSource(entry.path())) continue;
        ++files;
        EXPECT_GE(layerOf(fs::relative(entry.path(), kRoot)), 0) << entry.path();
    }
    EXPECT_GT(files, 0) << "no sources under " << kRoot;
}

TEST(RealcameraLayers, NoIncludeRunsBackUp) {
    int inside = 0;
    for (const Include& include : includesOf(kSourceRoot, "realcamera")) {
        if (topFolder(include.target) != "realcamera") continue;
        ++inside;
        const fs::path from = include.from.lexically_relative("realcamera");
        const fs::path to = include.target.lexically_relative("realcamera");
        EXPECT_TRUE(fs::exists(kRoot / to)) << from << " -> " << include.written;
        EXPECT_LE(layerOf(to), layerOf(from))
            << from << " includes " << include.written << ", a folder above its own";
    }
    EXPECT_GT(inside, 0);
}

TEST(Layers, NoLibraryIncludesFromOneAboveIt) {
    for (const std::string& crossing : barrierCrossings(kSourceRoot)) ADD_FAILURE() << crossing;
    // The libraries are really read: the smoothing takes the tracker's boxes.
    bool smoothingSeen = false;
    for (const Include& include : includesOf(kSourceRoot, "smoothing")) {
        smoothingSeen = smoothingSeen || topFolder(include.target) == "realcamera";
    }
    EXPECT_TRUE(smoothingSeen);
}

TEST(RealcameraLayers, TheLayerRuleCatchesAnArrowUp) {
    // The check itself: the search reaching into the capture must count as up.
    EXPECT_GT(layerOf("capture/capture_source.h"), layerOf("search/lens_search.cpp"));
    EXPECT_GT(layerOf("real_camera.h"), layerOf("pass/frame_pass.cpp"));
    EXPECT_EQ(layerOf("elsewhere/x.h"), -1);
}

// The barrier check on a small tree of its own, every kind of crossing in it.
TEST(Layers, TheBarrierCheckSeesEveryFormOfInclude) {
    const fs::path root =
        fs::temp_directory_path() / ("anaglyph-layers-" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* folder : {"app", "camera", "model", "smoothing", "realcamera/search"}) {
        fs::create_directories(root / folder);
    }
    const auto write = [&root](const char* path, const std::string& text) {
        std::ofstream(root / path) << text;
    };
    write("app/app.h", "");
    write("camera/vec3.h", "");
    write("model/model_mesh.h", "");
    write("smoothing/one_euro.h", "#include \"realcamera/search/box.h\"\n");
    write("realcamera/search/box.h", "#include <vector>\n");
    write("realcamera/search/quoted.cpp", "#include \"app/app.h\"\n");
    write("realcamera/search/angled.cpp", "  #  include <camera/vec3.h>\n");
    write("realcamera/search/relative.cpp", "#include \"../../model/model_mesh.h\"\n");
    write("realcamera/search/smooth.h", "#include \"smoothing/one_euro.h\"\n");
    write("camera/eyes.cpp", "#include \"../app/app.h\"\n#include \"camera/vec3.h\"\n");
    write("smoothing/filter.cpp", "#include \"app/app.h\"\n");
    std::vector<std::string> crossings = barrierCrossings(root);
    std::sort(crossings.begin(), crossings.end());
    const std::vector<std::string> expected = {
        "camera/eyes.cpp includes ../app/app.h",
        "realcamera/search/angled.cpp includes camera/vec3.h",
        "realcamera/search/quoted.cpp includes app/app.h",
        "realcamera/search/relative.cpp includes ../../model/model_mesh.h",
        "realcamera/search/smooth.h includes smoothing/one_euro.h",
        "smoothing/filter.cpp includes app/app.h",
    };
    EXPECT_EQ(crossings, expected);
    fs::remove_all(root);
}

}  // namespace
