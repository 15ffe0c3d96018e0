// The glasses tracker on the scene set: on every kind of scene, alone and
// as a take of a moving head, it puts both lens boxes on the lenses, where
// the distractors put the classic tracker's boxes elsewhere.
#include "tools/scenes/glasses_scenes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "realcamera/real_camera.h"
#include "tests/support/artifacts.h"

namespace {

constexpr int kScenesPerKind = 5;
constexpr int kTakeFrames = 12;

struct Found {
    bool cyanOn = false, redOn = false;
};

Found track(RealCamera& camera, const scenes::Scene& scene) {
    float b[12] = {};
    EXPECT_TRUE(camera.processFrame(scene.image));
    camera.trackGlasses(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
    const int w = scene.image.cols, h = scene.image.rows;
    auto on = [&](const cv::Rect& lens, const float* box) {
        return scenes::onLens(lens, static_cast<int>(box[0] * w + 0.5f),
                              static_cast<int>(box[1] * h + 0.5f),
                              static_cast<int>(box[2] * w + 0.5f));
    };
    return {camera.m_cyanFound && on(scene.cyan, b + 4), camera.m_redFound && on(scene.red, b + 8)};
}

class GlassesScenes : public testing::TestWithParam<scenes::Kind> {
  protected:
    void quiet(RealCamera& camera, TrackerKind kind) {
        camera.m_out = camera.m_err = &m_quiet;
        camera.setTracker(kind);
    }
    std::ostringstream m_quiet;
};

TEST_P(GlassesScenes, BothLensBoxesLandOnTheLenses) {
    int classicOn = 0;
    for (unsigned seed = 1; seed <= kScenesPerKind; ++seed) {
        const scenes::Scene scene = scenes::makeScene(GetParam(), seed);
        RealCamera glasses, classic;
        quiet(glasses, TrackerKind::Glasses);
        quiet(classic, TrackerKind::Classic);
        const Found found = track(glasses, scene);
        EXPECT_TRUE(found.cyanOn && found.redOn) << scenes::kindName(GetParam()) << " " << seed;
        const Found old = track(classic, scene);
        classicOn += old.cyanOn && old.redOn;
        dumpImageIfFailed(scene.image);
    }
    // The distractor kinds must really be distractors.
    const scenes::Kind kind = GetParam();
    if (kind == scenes::Kind::RedTop || kind == scenes::Kind::RedMug ||
        kind == scenes::Kind::CyanPoster || kind == scenes::Kind::CyanTop) {
        EXPECT_LT(classicOn, kScenesPerKind / 2) << "the classic tracker is not misled";
    }
}

TEST_P(GlassesScenes, ATakeOfAMovingHeadIsFollowedFrameByFrame) {
    RealCamera camera;
    quiet(camera, TrackerKind::Glasses);
    int windowSearches = 0;
    for (int frame = 0; frame < kTakeFrames; ++frame) {
        const scenes::Scene scene = scenes::makeScene(GetParam(), 3, frame);
        const Found found = track(camera, scene);
        EXPECT_TRUE(found.cyanOn && found.redOn) << "frame " << frame;
        windowSearches += camera.m_glassesTracker.lastSearchWasWindow();
        dumpImageIfFailed(scene.image);
    }
    // Held, the pair is searched for around where it was; the whole frame once in ten.
    EXPECT_GE(windowSearches, kTakeFrames - 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GlassesScenes, testing::ValuesIn(scenes::allKinds()),
                         [](const testing::TestParamInfo<scenes::Kind>& info) {
                             std::string name = scenes::kindName(info.param);
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
