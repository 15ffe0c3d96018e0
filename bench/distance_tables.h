#pragma once

// tracking_bench's distance tables: both trackers on the distance scenes
// (real lens sizes from 35 cm to 1.5 m, at 320 x 240 and 640 x 480), each
// scene alone on a fresh tracker for one frame, as the viewer polls with
// --poll-ms 0. Prints found / scenes per distance and scene kind, then the
// error of the distance the window view's eye geometry gives from the found
// lens centres. Header-only: every .cpp in bench/ is a program of its own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "camera/eye_geometry.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/glasses_geometry.h"
#include "tools/scenes/distance_scenes.h"

namespace distance_tables {

constexpr double kDistancesMm[] = {350, 450, 550, 650, 750, 900, 1100, 1300, 1500};
constexpr int kDistances = sizeof kDistancesMm / sizeof kDistancesMm[0];
constexpr int kScenesPerCell = 20;
// The depth of a pair comes from its lens centres, as far apart as the glasses' lenses.
constexpr float kIpdMm = static_cast<float>(glasses_geometry::kLensPitchMm);
const cv::Size kFrameSizes[] = {{320, 240}, {640, 480}};
const scenes::Light kLights[] = {scenes::Light::Daylight, scenes::Light::EveningWebcam};
const char* const kTrackerNames[] = {"classic", "glasses", "true centres"};

struct Cell {
    int found = 0, scenes = 0;
};

struct DepthError {
    double sumPercent = 0.0, worstPercent = 0.0;
    int scenes = 0;
};

// One tracker at one frame size: a row per setting and light, a column per distance.
struct Table {
    std::vector<std::vector<Cell>> cells;  // [light * settings + setting][distance]
    DepthError depth[kDistances];
};

// [tracker][frame size]; the last "tracker" is the true lens centres, the
// floor the geometry itself sets.
using Tables = std::vector<std::vector<Table>>;
constexpr int kTruth = 2;

inline double depthErrorPercent(ImagePoint red, ImagePoint cyan,
                                const scenes::DistanceScene& scene) {
    WebcamModel webcam;  // the window view's: 60 degrees, the frame's aspect
    webcam.imageAspect = static_cast<float>(scene.image.cols) / scene.image.rows;
    const double mm = pairDepth(webcam, red, cyan, kIpdMm);
    return 100.0 * std::abs(mm - scene.distanceMm) / scene.distanceMm;
}

inline void addDepth(DepthError& depth, double percent) {
    depth.sumPercent += percent;
    depth.worstPercent = std::max(depth.worstPercent, percent);
    ++depth.scenes;
}

inline ImagePoint trueCentre(const cv::RotatedRect& lens, cv::Size frame) {
    return {lens.center.x / frame.width, lens.center.y / frame.height};
}

// A lens is found when the tracker says so and its box's centre lies inside the
// true lens; the centre is where the window view takes the lens to be.
struct Seen {
    bool found = false;
    ImagePoint centre;
};

inline Seen seenLens(bool found, const float* box, const cv::RotatedRect& lens, cv::Size frame) {
    Seen seen;
    seen.centre = {box[0] + 0.5f * box[2], box[1] + 0.5f * box[3]};
    seen.found =
        found && scenes::insideLens(lens, {static_cast<double>(seen.centre.x) * frame.width,
                                           static_cast<double>(seen.centre.y) * frame.height});
    return seen;
}

inline void judge(TrackerKind kind, const scenes::DistanceScene& scene, std::ostream& quiet,
                  Cell& cell, DepthError& depth) {
    RealCamera camera;
    camera.m_out = camera.m_err = &quiet;
    camera.setTracker(kind);
    float b[12] = {};
    camera.processFrame(scene.image);
    camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
    const cv::Size frame = scene.image.size();
    const Seen cyan = seenLens(camera.m_cyanFound, b + 4, scene.cyanLens, frame);
    const Seen red = seenLens(camera.m_redFound, b + 8, scene.redLens, frame);
    ++cell.scenes;
    if (!cyan.found || !red.found) return;
    ++cell.found;
    addDepth(depth, depthErrorPercent(red.centre, cyan.centre, scene));
}

inline Tables measure(std::ostream& quiet) {
    const auto& settings = scenes::allSettings();
    const size_t rows = settings.size() * 2;
    Tables tables(3, std::vector<Table>(2));
    for (auto& byTracker : tables) {
        for (Table& t : byTracker) t.cells.assign(rows, std::vector<Cell>(kDistances));
    }
    for (int s = 0; s < 2; ++s) {
        scenes::Webcam webcam;
        webcam.frame = kFrameSizes[s];
        for (int d = 0; d < kDistances; ++d) {
            for (int l = 0; l < 2; ++l) {
                for (size_t k = 0; k < settings.size(); ++k) {
                    for (unsigned seed = 1; seed <= kScenesPerCell; ++seed) {
                        const scenes::DistanceScene scene = scenes::makeDistanceScene(
                            settings[k], kLights[l], kDistancesMm[d], webcam, seed);
                        for (int t = 0; t < 2; ++t) {
                            Table& table = tables[t][s];
                            judge(t ? TrackerKind::Glasses : TrackerKind::Classic, scene, quiet,
                                  table.cells[l * settings.size() + k][d], table.depth[d]);
                        }
                        addDepth(
                            tables[kTruth][s].depth[d],
                            depthErrorPercent(trueCentre(scene.redLens, webcam.frame),
                                              trueCentre(scene.cyanLens, webcam.frame), scene));
                    }
                }
            }
        }
    }
    return tables;
}

inline void printRule(int firstWidth, int cellWidth) {
    std::printf("|%s|", std::string(firstWidth + 2, '-').c_str());
    for (int d = 0; d < kDistances; ++d)
        std::printf("%s|", std::string(cellWidth + 2, '-').c_str());
    std::printf("\n");
}

inline void printHeader(const char* first, int firstWidth, int cellWidth) {
    std::printf("| %-*s |", firstWidth, first);
    for (const double mm : kDistancesMm) {
        std::printf(" %*s |", cellWidth,
                    (std::to_string(static_cast<int>(mm / 10)) + " cm").c_str());
    }
    std::printf("\n");
    printRule(firstWidth, cellWidth);
}

inline void print(const Tables& tables) {
    constexpr int kRowWidth = 44, kCellWidth = 6;
    const auto& settings = scenes::allSettings();
    std::printf(
        "\nAt real distances: lenses %.0f x %.0f mm, centres %.0f mm apart, a 60 degree webcam; "
        "%d\n"
        "scenes a cell, each one frame on a fresh tracker. Found: both lenses reported, each\n"
        "lens box's centre inside its true (rolled) lens rectangle.\n",
        glasses_geometry::kLensWidthMm, glasses_geometry::kLensHeightMm,
        glasses_geometry::kLensPitchMm, kScenesPerCell);
    for (int t = 0; t < 2; ++t) {
        for (int s = 0; s < 2; ++s) {
            std::printf("\n%s tracker, %d x %d: found of %d\n\n", kTrackerNames[t],
                        kFrameSizes[s].width, kFrameSizes[s].height, kScenesPerCell);
            printHeader("scene", kRowWidth, kCellWidth);
            const Table& table = tables[t][s];
            for (int l = 0; l < 2; ++l) {
                for (size_t k = 0; k < settings.size(); ++k) {
                    const std::string name =
                        l ? std::string(scenes::settingName(settings[k])) + ", evening webcam"
                          : scenes::settingName(settings[k]);
                    std::printf("| %-*s |", kRowWidth, name.c_str());
                    for (const Cell& cell : table.cells[l * settings.size() + k]) {
                        std::printf(" %*d |", kCellWidth, cell.found);
                    }
                    std::printf("\n");
                }
            }
        }
    }
    constexpr int kDepthRow = 23, kDepthCell = 11;
    std::printf(
        "\nDistance from the found lens centres through the window view's eye geometry\n"
        "(60 degrees, eye distance %.0f mm) against the true one: mean / worst error in %%,\n"
        "over the scenes where both lenses were found (all kinds and lights); the true\n"
        "lens centres of every scene give the floor the geometry itself sets.\n\n",
        kIpdMm);
    printHeader("tracker, frame", kDepthRow, kDepthCell);
    for (int t = 0; t <= kTruth; ++t) {
        for (int s = 0; s < 2; ++s) {
            const std::string name = std::string(kTrackerNames[t]) + ", " +
                                     std::to_string(kFrameSizes[s].width) + " x " +
                                     std::to_string(kFrameSizes[s].height);
            std::printf("| %-*s |", kDepthRow, name.c_str());
            for (const DepthError& e : tables[t][s].depth) {
                char cell[32] = "-";
                if (e.scenes > 0) {
                    std::snprintf(cell, sizeof cell, "%.1f / %.1f", e.sumPercent / e.scenes,
                                  e.worstPercent);
                }
                std::printf(" %*s |", kDepthCell, cell);
            }
            std::printf("\n");
        }
    }
}

}  // namespace distance_tables
