// The libraries are layers: inside the tracker its folders run in pipeline
// order, a file including its own folder and the folders below it, never one
// above, so the tracker core needs neither the capture nor the viewer; the
// viewer's rooms run in their order too, none reaching up to the App; and
// across the tree the tracker needs none of the viewer, the desk geometry,
// the models or the smoothing, while the desk geometry, the smoothing and the
// pose need nothing of the viewer, and the environment overlay nothing at
// all. No folder's includes lead back to it. Every include is read, in either
// form and relative or not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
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

// The viewer's rooms, lowest first; "" is app/ itself (the App, its input
// and the tracker poll), above them all.
const std::vector<std::string> kAppRooms = {"options", "home", "links", "draw", "frame", ""};
// The App, its thin drawing calls, input and the tracker poll: the rest lives in rooms.
constexpr int kMostAppTopFiles = 8;

const fs::path kSourceRoot = fs::path(ANAGLYPH_SOURCE_DIR);
const fs::path kRoot = kSourceRoot / "realcamera";
const fs::path kAppRoot = kSourceRoot / "app";
// The libraries whose folders must not include each other in a circle.
const std::vector<std::string> kLibraries = {"app",        "camera",   "model",    "pose",
                                             "realcamera", "settings", "smoothing"};

// The top folders a library may not include from.
struct Barrier {
    std::string library;
    std::vector<std::string> forbidden;
};
const std::vector<Barrier> kBarriers = {
    {"realcamera", {"app", "camera", "model", "smoothing"}},
    {"camera", {"app"}},
    {"smoothing", {"app"}},
    {"pose", {"app"}},
    {"settings", {"app", "camera", "model", "pose", "realcamera", "smoothing"}},
};

// The place of a path's folder in layers, or -1 for a folder not listed.
int layerIn(const std::vector<std::string>& layers, const fs::path& relative) {
    const std::string folder = relative.parent_path().generic_string();
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == folder) return static_cast<int>(i);
    }
    return -1;
}

// The layer of a path relative to realcamera/.
int layerOf(const fs::path& relative) { return layerIn(kLayers, relative); }
// The room of a path relative to app/.
int roomOf(const fs::path& relative) { return layerIn(kAppRooms, relative); }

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

using FolderGraph = std::map<std::string, std::set<std::string>>;

// Folder -> the other folders its files include from, over every library under root.
FolderGraph folderGraph(const fs::path& root) {
    FolderGraph graph;
    for (const std::string& library : kLibraries) {
        if (!fs::is_directory(root / library)) continue;
        for (const Include& include : includesOf(root, library)) {
            if (!fs::exists(root / include.target)) continue;  // a system header
            const std::string from = include.from.parent_path().generic_string();
            const std::string to = include.target.parent_path().generic_string();
            if (from != to) graph[from].insert(to);
        }
    }
    return graph;
}

// A circle in graph, its first folder again at its end; empty when there is none.
std::vector<std::string> findCircle(const FolderGraph& graph) {
    enum class Mark { Open, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> circle;
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        marks[folder] = Mark::Open;
        path.push_back(folder);
        const auto edges = graph.find(folder);
        if (edges != graph.end()) {
            for (const std::string& next : edges->second) {
                const auto mark = marks.find(next);
                if (mark != marks.end() && mark->second == Mark::Open) {
                    circle.assign(std::find(path.begin(), path.end(), next), path.end());
                    circle.push_back(next);
                    return true;
                }
                if (mark == marks.end() && visit(next)) return true;
            }
        }
        marks[folder] = Mark::Done;
        path.pop_back();
        return false;
    };
    for (const auto& node : graph) {
        if (marks.count(node.first) == 0 && visit(node.first)) return circle;
    }
    return {};
}

std::string joined(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) text += (text.empty() ? "" : " -> ") + folder;
    return text;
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

TEST(AppRooms, EveryFileSitsInARoomAndTheTopStaysSmall) {
    int files = 0;
    int top = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kAppRoot)) {
        if (!isSource(entry.path())) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), kAppRoot);
        EXPECT_GE(roomOf(relative), 0) << entry.path();
        if (relative.parent_path().empty()) ++top;
    }
    EXPECT_LE(top, kMostAppTopFiles);
    EXPECT_GT(files, top) << "no rooms under " << kAppRoot;
}

TEST(AppRooms, NoIncludeRunsBackUp) {
    int inside = 0;
    for (const Include& include : includesOf(kSourceRoot, "app")) {
        if (topFolder(include.target) != "app") continue;
        const fs::path from = include.from.lexically_relative("app");
        const fs::path to = include.target.lexically_relative("app");
        if (from.parent_path().empty()) continue;  // the App may use every room
        ++inside;
        EXPECT_TRUE(fs::exists(kAppRoot / to)) << from << " -> " << include.written;
        EXPECT_LE(roomOf(to), roomOf(from))
            << from << " includes " << include.written << ", a room above its own or the App";
    }
    EXPECT_GT(inside, 0);
}

TEST(AppRooms, TheRoomRuleCatchesAnArrowUp) {
    EXPECT_LT(roomOf("options/viewer_options.h"), roomOf("home/state_file.h"));
    EXPECT_LT(roomOf("draw/gl_error.h"), roomOf("frame/frame_driver.cpp"));
    EXPECT_GT(roomOf("app.h"), roomOf("frame/frame_driver.cpp"));  // a room never includes the App
    EXPECT_EQ(roomOf("elsewhere/x.h"), -1);
}

TEST(Layers, NoFolderIncludesItselfInACircle) {
    const FolderGraph graph = folderGraph(kSourceRoot);
    EXPECT_EQ(joined(findCircle(graph)), "");
    // The graph is really read: the frame driver reports through the draw room's GL errors.
    const auto frame = graph.find("app/frame");
    ASSERT_NE(frame, graph.end());
    EXPECT_EQ(frame->second.count("app/draw"), 1u);
}

TEST(Layers, TheCircleCheckFindsALoopOfFolders) {
    const FolderGraph straight = {{"app", {"app/home", "app/options"}},
                                  {"app/home", {"app/options"}},
                                  {"app/options", {"settings"}}};
    EXPECT_TRUE(findCircle(straight).empty());
    // As the App's input and its remembered state once called each other, through a third.
    FolderGraph loop = straight;
    loop["app/options"].insert("app/input");
    loop["app/input"].insert("app/home");
    const std::vector<std::string> circle = findCircle(loop);
    ASSERT_EQ(circle.size(), 4u) << joined(circle);
    EXPECT_EQ(circle.front(), circle.back());
    const std::set<std::string> members(circle.begin(), circle.end());
    EXPECT_EQ(members, (std::set<std::string>{"app/home", "app/input", "app/options"}));
}

// The barrier check on a small tree of its own, every kind of crossing in it.
TEST(Layers, TheBarrierCheckSeesEveryFormOfInclude) {
    const fs::path root =
        fs::temp_directory_path() / ("anaglyph-layers-" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* folder :
         {"app", "camera", "model", "pose", "settings", "smoothing", "realcamera/search"}) {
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
    write("pose/pose_eyes.cpp", "#include \"camera/vec3.h\"\n#include \"../app/app.h\"\n");
    write("settings/overlay.cpp", "#include <realcamera/search/box.h>\n");
    std::vector<std::string> crossings = barrierCrossings(root);
    std::sort(crossings.begin(), crossings.end());
    const std::vector<std::string> expected = {
        "camera/eyes.cpp includes ../app/app.h",
        "pose/pose_eyes.cpp includes ../app/app.h",
        "realcamera/search/angled.cpp includes camera/vec3.h",
        "realcamera/search/quoted.cpp includes app/app.h",
        "realcamera/search/relative.cpp includes ../../model/model_mesh.h",
        "realcamera/search/smooth.h includes smoothing/one_euro.h",
        "settings/overlay.cpp includes realcamera/search/box.h",
        "smoothing/filter.cpp includes app/app.h",
    };
    EXPECT_EQ(crossings, expected);
    fs::remove_all(root);
}

}  // namespace
