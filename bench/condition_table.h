#pragma once

// tracking_bench's condition table: both trackers, the glasses tracker with
// learned lens colours off and on, on distance scenes (lenses 45 x 30 px)
// under each webcam condition; and the same scenes with the glasses taken
// off, where no lens box may appear. Each scene is a take of a still head,
// its webcam noise drawn afresh each frame, on a fresh tracker; a scene is
// found when both lenses are on the take's last frame (the learning has had
// its confident polls by then). Header-only: every .cpp in bench/ is a
// program of its own.
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bench/distance_tables.h"
#include "realcamera/real_camera.h"
#include "tools/scenes/distance_scenes.h"
#include "tools/scenes/scene_conditions.h"

namespace condition_table {

// 640 x 480 at 55 cm: the lenses are 45 x 30 px, close range.
constexpr double kDistanceMm = 550;
const cv::Size kFrame{640, 480};
// Half the scenes a plain room, half a red top or a cyan poster beside the glasses.
constexpr int kPlainScenes = 10, kRedTopScenes = 5, kPosterScenes = 5;
constexpr int kScenes = kPlainScenes + kRedTopScenes + kPosterScenes;
// Enough polls for a confident pair (five) and one relearning after it.
constexpr int kTakeFrames = 16;

enum Column { kClassic, kGlassesOff, kGlassesOn, kColumns };
const char* const kColumnNames[kColumns] = {"classic", "glasses", "glasses learning"};
const char* const kNoLensNames[kColumns] = {"no-lens classic", "no-lens glasses",
                                            "no-lens learning"};

struct Row {
    int found[kColumns] = {};       // both lenses on the last frame, of kScenes
    int boxes[kColumns] = {};       // scenes without lenses where a lens box appeared
    int learnedWithout = 0;         // of those with learning on, the ones that learned colours
    double seconds[kColumns] = {};  // polls of the takes with lenses, side by side
    int polls = 0;                  // per column
};

struct Take {
    RealCamera camera;
    explicit Take(Column column, std::ostream& quiet) {
        camera.m_out = camera.m_err = &quiet;
        camera.setTracker(column == kClassic ? TrackerKind::Classic : TrackerKind::Glasses);
        camera.m_learnColours = column == kGlassesOn;
    }
    float b[12] = {};
    void poll(const cv::Mat& image) {
        camera.processFrame(image);
        camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
                            b[11]);
    }
};

inline scenes::Setting settingOf(int scene) {
    if (scene < kPlainScenes) return scenes::Setting::PlainRoom;
    return scene < kPlainScenes + kRedTopScenes ? scenes::Setting::RedTop
                                                : scenes::Setting::CyanPoster;
}

inline std::vector<Row> measure(std::ostream& quiet) {
    using namespace scenes::conditions;
    const std::vector<cv::Mat> photos = loadPhotos(kPhotoFolder);
    std::vector<Row> rows(allConditions().size());
    scenes::Webcam webcam;
    webcam.frame = kFrame;
    for (size_t c = 0; c < allConditions().size(); ++c) {
        const Condition condition = allConditions()[c];
        for (int s = 0; s < kScenes; ++s) {
            const unsigned seed = static_cast<unsigned>(s + 1);
            std::vector<std::unique_ptr<Take>> withLenses, without;
            for (int col = 0; col < kColumns; ++col) {
                withLenses.push_back(std::make_unique<Take>(static_cast<Column>(col), quiet));
                without.push_back(std::make_unique<Take>(static_cast<Column>(col), quiet));
            }
            bool boxSeen[kColumns] = {};
            scenes::DistanceScene scene;
            for (int f = 0; f < kTakeFrames; ++f) {
                scene = scenes::makeDistanceScene(settingOf(s), scenes::Light::Daylight,
                                                  kDistanceMm, webcam, seed, f);
                const uint64_t noise = seed * 1000u + f;
                const cv::Mat image = apply(condition, scene, noise, photos);
                const scenes::DistanceScene bare = withoutLenses(scene, noise);
                const cv::Mat bareImage = apply(condition, bare, noise, photos);
                ++rows[c].polls;
                for (int col = 0; col < kColumns; ++col) {
                    const auto start = std::chrono::steady_clock::now();
                    withLenses[col]->poll(image);
                    rows[c].seconds[col] +=
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                            .count();
                    without[col]->poll(bareImage);
                    const RealCamera& camera = without[col]->camera;
                    boxSeen[col] = boxSeen[col] || camera.m_cyanFound || camera.m_redFound;
                }
            }
            for (int col = 0; col < kColumns; ++col) {
                const Take& take = *withLenses[col];
                const distance_tables::Seen cyan = distance_tables::seenLens(
                    take.camera.m_cyanFound, take.b + 4, scene.cyanLens, kFrame);
                const distance_tables::Seen red = distance_tables::seenLens(
                    take.camera.m_redFound, take.b + 8, scene.redLens, kFrame);
                rows[c].found[col] += cyan.found && red.found;
                rows[c].boxes[col] += boxSeen[col];
            }
            rows[c].learnedWithout += without[kGlassesOn]->camera.m_colours.any();
        }
    }
    return rows;
}

inline void print(const std::vector<Row>& rows) {
    using namespace scenes::conditions;
    std::printf(
        "\nConditions: %d scenes (%d a plain room, %d a red top, %d a cyan poster), %d x %d at\n"
        "%.0f cm (lenses 45 x 30 px), each a take of %d frames of a still head on a fresh\n"
        "tracker. Found: both lenses on the last frame, of %d. No lenses: the same scenes\n"
        "with the glasses off, the takes where any lens box appeared, of %d, and those that\n"
        "learned lens colours from such a box. The classic tracker never uses learned colours.\n\n",
        kScenes, kPlainScenes, kRedTopScenes, kPosterScenes, kFrame.width, kFrame.height,
        kDistanceMm / 10, kTakeFrames, kScenes, kScenes);
    std::printf("| %-30s |", "condition");
    for (const char* name : kColumnNames) std::printf(" %16s |", name);
    for (const char* name : kNoLensNames) std::printf(" %16s |", name);
    std::printf(" %16s |", "no-lens learned");
    std::printf("\n|%s|", std::string(32, '-').c_str());
    for (int i = 0; i <= 2 * kColumns; ++i) std::printf("%s|", std::string(18, '-').c_str());
    std::printf("\n");
    for (size_t c = 0; c < rows.size(); ++c) {
        std::printf("| %-30s |", conditionName(allConditions()[c]));
        for (int col = 0; col < kColumns; ++col) std::printf(" %16d |", rows[c].found[col]);
        for (int col = 0; col < kColumns; ++col) std::printf(" %16d |", rows[c].boxes[col]);
        std::printf(" %16d |\n", rows[c].learnedWithout);
    }
    double seconds[kColumns] = {};
    int polls = 0;
    for (const Row& row : rows) {
        for (int col = 0; col < kColumns; ++col) seconds[col] += row.seconds[col];
        polls += row.polls;
    }
    std::printf(
        "\nMean poll on these takes (frame step and poll, side by side): classic %.0f us,\n"
        "glasses %.0f us, glasses learning %.0f us (learning / glasses %.2f; learned\n"
        "colours score in one pass too, screened by their own gates).\n",
        1e6 * seconds[kClassic] / polls, 1e6 * seconds[kGlassesOff] / polls,
        1e6 * seconds[kGlassesOn] / polls, seconds[kGlassesOn] / seconds[kGlassesOff]);
}

}  // namespace condition_table
