// How often each tracker finds both lenses on the glasses, scene kind by
// scene kind: each scene alone on a fresh tracker (finding the glasses), and
// each scene as a short take of a moving head (keeping them). Prints the
// success table, the frames where a lens box landed on something else while
// the true pair was in view, and the poll time of each tracker on the scenes.
// Then the distance tables (distance_tables.h): both trackers at real lens
// sizes from 35 cm to 1.5 m, and the distance error of the found pairs.
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "bench/condition_table.h"
#include "bench/distance_tables.h"
#include "realcamera/real_camera.h"
#include "tools/scenes/glasses_scenes.h"

namespace {

constexpr int kScenesPerKind = 20;
constexpr int kFramesPerTake = 20;

struct Tally {
    int found = 0;  // both lenses on the glasses
    int frames = 0;
    int offLens = 0;  // a lens box written this frame that is not on its lens
    double seconds = 0;
};

void judge(RealCamera& camera, const scenes::Scene& scene, Tally& tally) {
    float b[12] = {};
    const auto start = std::chrono::steady_clock::now();
    camera.processFrame(scene.image);
    camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
    tally.seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int w = scene.image.cols, h = scene.image.rows;
    auto on = [&](const cv::Rect& lens, const float* box) {
        return scenes::onLens(lens, static_cast<int>(box[0] * w + 0.5f),
                              static_cast<int>(box[1] * h + 0.5f),
                              static_cast<int>(box[2] * w + 0.5f));
    };
    const bool cyanOn = camera.m_cyanFound && on(scene.cyan, b + 4);
    const bool redOn = camera.m_redFound && on(scene.red, b + 8);
    ++tally.frames;
    if (cyanOn && redOn) ++tally.found;
    if ((camera.m_cyanFound && !cyanOn) || (camera.m_redFound && !redOn)) ++tally.offLens;
}

void quietTracker(RealCamera& camera, TrackerKind kind, std::ostream& quiet) {
    camera.m_out = camera.m_err = &quiet;
    camera.setTracker(kind);
}

}  // namespace

int main() {
    std::ostringstream quiet;
    std::printf(
        "Both lenses found on the glasses, %d scenes of each kind (320 x 240, lenses\n"
        "30-45 px); takes: %d scenes x %d frames of a moving head.\n\n",
        kScenesPerKind, kScenesPerKind, kFramesPerTake);
    std::printf("| %-38s | %9s | %9s | %12s | %12s |\n", "scene", "classic", "glasses",
                "classic take", "glasses take");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(40, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str(), std::string(14, '-').c_str(),
                std::string(14, '-').c_str());
    Tally total[4];
    for (const scenes::Kind kind : scenes::allKinds()) {
        Tally tally[4];  // classic, glasses, classic take, glasses take
        for (int seed = 1; seed <= kScenesPerKind; ++seed) {
            const scenes::Scene scene = scenes::makeScene(kind, static_cast<unsigned>(seed));
            for (int t = 0; t < 2; ++t) {
                const TrackerKind tracker = t ? TrackerKind::Glasses : TrackerKind::Classic;
                RealCamera camera, take;
                quietTracker(camera, tracker, quiet);
                quietTracker(take, tracker, quiet);
                judge(camera, scene, tally[t]);
                for (int f = 0; f < kFramesPerTake; ++f) {
                    judge(take, scenes::makeScene(kind, static_cast<unsigned>(seed), f),
                          tally[2 + t]);
                }
            }
        }
        char cells[4][32];
        for (int i = 0; i < 4; ++i) {
            std::snprintf(cells[i], sizeof cells[i], "%d / %d", tally[i].found, tally[i].frames);
            total[i].found += tally[i].found;
            total[i].frames += tally[i].frames;
            total[i].offLens += tally[i].offLens;
            total[i].seconds += tally[i].seconds;
        }
        std::printf("| %-38s | %9s | %9s | %12s | %12s |\n", scenes::kindName(kind), cells[0],
                    cells[1], cells[2], cells[3]);
    }
    std::printf(
        "\nFrames with a lens box off its lens while the pair was in view:\n"
        "  classic %d of %d, glasses %d of %d (scenes); classic %d of %d, glasses %d of %d "
        "(takes)\n",
        total[0].offLens, total[0].frames, total[1].offLens, total[1].frames, total[2].offLens,
        total[2].frames, total[3].offLens, total[3].frames);
    std::printf("Mean poll on the takes: classic %.1f us, glasses %.1f us (ratio %.2f)\n",
                1e6 * total[2].seconds / total[2].frames, 1e6 * total[3].seconds / total[3].frames,
                total[3].seconds / total[2].seconds);
    distance_tables::print(distance_tables::measure(quiet));
    condition_table::print(condition_table::measure(quiet));
    return 0;
}
