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
    const double w = scene.image.cols, h = scene.image.rows;
    // The box's centre on the lens, and the lens's centre in the box.
    auto on = [&](const cv::Rect& lens, const float* box) {
        const cv::Rect2d found(box[0] * w, box[1] * h, box[2] * w, box[3] * h);
        const cv::Point2d centre(found.x + found.width / 2, found.y + found.height / 2);
        const cv::Point2d truth(lens.x + lens.width / 2.0, lens.y + lens.height / 2.0);
        return cv::Rect2d(lens).contains(centre) && found.contains(truth);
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
    for (int frame = 0; frame < kTakeFrames; ++frame) {
        const scenes::Scene scene = scenes::makeScene(GetParam(), 3, frame);
        const Found found = track(camera, scene);
        EXPECT_TRUE(found.cyanOn && found.redOn) << "frame " << frame;
        dumpImageIfFailed(scene.image);
    }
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
