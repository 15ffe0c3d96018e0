// The anchor grid, the decoding of raw outputs and the weighted merge, on
// hand-built tensors whose expected faces are worked out here.
#include "realcamera/face/face_decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "realcamera/face/face_anchors.h"
#include "realcamera/face/face_overlap.h"

namespace {

using face::Anchor;

TEST(FaceAnchors, GridCellsInOrderWithTwoAndSixAnchorsPerCell) {
    // The 128 model: a 16 x 16 grid (stride 8) with 2 anchors a cell, then an
    // 8 x 8 grid (three layers of stride 16) with 6 a cell.
    const std::vector<Anchor> front = face::ssdAnchors(128, {8, 16, 16, 16});
    ASSERT_EQ(front.size(), 16u * 16 * 2 + 8u * 8 * 6);
    struct Case {
        size_t index;
        float x, y;
    };
    const Case cases[] = {
        {0, 0.5f / 16, 0.5f / 16},      {1, 0.5f / 16, 0.5f / 16},  {2, 1.5f / 16, 0.5f / 16},
        {31, 15.5f / 16, 0.5f / 16},    {32, 0.5f / 16, 1.5f / 16}, {511, 15.5f / 16, 15.5f / 16},
        {512, 0.5f / 8, 0.5f / 8},      {517, 0.5f / 8, 0.5f / 8},  {518, 1.5f / 8, 0.5f / 8},
        {512 + 48, 0.5f / 8, 1.5f / 8}, {895, 7.5f / 8, 7.5f / 8},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(front[c.index].x, c.x) << c.index;
        EXPECT_FLOAT_EQ(front[c.index].y, c.y) << c.index;
    }
    // The 256 model: strides 16 and 32 give the same grids, so the same anchors.
    const std::vector<Anchor> back = face::ssdAnchors(256, {16, 32, 32, 32});
    ASSERT_EQ(back.size(), front.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_FLOAT_EQ(back[i].x, front[i].x);
        EXPECT_FLOAT_EQ(back[i].y, front[i].y);
    }
}

TEST(FaceDecode, ScoresAreAClippedSigmoid) {
    EXPECT_FLOAT_EQ(face::faceScore(0.0f), 0.5f);
    EXPECT_NEAR(face::faceScore(std::log(4.0f)), 0.8f, 1e-6f);  // 1 / (1 + 1/4)
    EXPECT_NEAR(face::faceScore(-std::log(4.0f)), 0.2f, 1e-6f);
    // A wild logit neither overflows nor turns into NaN.
    EXPECT_FLOAT_EQ(face::faceScore(1e30f), 1.0f);
    const float low = face::faceScore(-1e30f);
    EXPECT_FALSE(std::isnan(low));
    EXPECT_NEAR(low, std::exp(-100.0f), 1e-40f);
}

TEST(FaceDecode, BoxAndKeypointsRelativeToTheirAnchor) {
    const std::vector<Anchor> anchors = face::ssdAnchors(128, {8, 16, 16, 16});
    std::vector<float> scores(anchors.size(), -10.0f);
    std::vector<float> regressors(anchors.size() * face::kRegressorValues, 0.0f);
    // Anchor 34 is cell (1, 1) of the 16 x 16 grid: centre (1.5/16, 1.5/16)
    // = (12, 12) input pixels. Anchor 600 is cell (6, 1) of the 8 x 8 grid
    // ((600 - 512) / 6 = 14 = row 1, column 6): centre (104, 24) pixels.
    struct Raw {
        size_t anchor;
        float logit;
        float values[face::kRegressorValues];
    };
    const Raw raws[] = {
        {34, std::log(4.0f), {4, -2, 32, 40, -6, -4, 6, -4, 0, 2, 0, 8, -12, -2, 12, -2}},
        {600, 0.0f, {-8, 16, 64, 64, -10, 10, 10, 10, 0, 20, 0, 28, -24, 12, 24, 12}},
    };
    for (const Raw& raw : raws) {
        scores[raw.anchor] = raw.logit;
        std::copy(std::begin(raw.values), std::end(raw.values),
                  regressors.begin() + raw.anchor * face::kRegressorValues);
    }
    const std::vector<face::FaceDetection> faces =
        face::decodeFaces(scores.data(), regressors.data(), anchors, 128, 0.5f);
    ASSERT_EQ(faces.size(), 2u);
    // Anchor 34: centre (12 + 4, 12 - 2) = (16, 10), 32 x 40 -> corner (0, -10);
    // right eye (12 - 6, 12 - 4) = (6, 8); all over 128.
    const face::FaceDetection& a = faces[0];
    EXPECT_NEAR(a.score, 0.8f, 1e-6f);
    EXPECT_NEAR(a.box.x, 0.0f / 128, 1e-6f);
    EXPECT_NEAR(a.box.y, -10.0f / 128, 1e-6f);
    EXPECT_NEAR(a.box.width, 32.0f / 128, 1e-6f);
    EXPECT_NEAR(a.box.height, 40.0f / 128, 1e-6f);
    const float eyesA[][2] = {{6, 8}, {18, 8}, {12, 14}, {12, 20}, {0, 10}, {24, 10}};
    for (int k = 0; k < face::kKeypointCount; ++k) {
        EXPECT_NEAR(a.points[k].x, eyesA[k][0] / 128, 1e-6f) << k;
        EXPECT_NEAR(a.points[k].y, eyesA[k][1] / 128, 1e-6f) << k;
    }
    // Anchor 600: centre (96, 40), 64 x 64 -> corner (64, 8); nose (104, 44).
    const face::FaceDetection& b = faces[1];
    EXPECT_FLOAT_EQ(b.score, 0.5f);
    EXPECT_NEAR(b.box.x, 64.0f / 128, 1e-6f);
    EXPECT_NEAR(b.box.y, 8.0f / 128, 1e-6f);
    EXPECT_NEAR(b.points[face::kNose].x, 104.0f / 128, 1e-6f);
    EXPECT_NEAR(b.points[face::kNose].y, 44.0f / 128, 1e-6f);
    EXPECT_NEAR(b.points[face::kLeftEar].x, 128.0f / 128, 1e-6f);
    // Asking for more than 0.5 keeps only the first.
    EXPECT_EQ(face::decodeFaces(scores.data(), regressors.data(), anchors, 128, 0.6f).size(), 1u);
}

face::FaceDetection faceAt(float x, float y, float w, float h, float score, float eyeX) {
    face::FaceDetection f;
    f.box = cv::Rect2f(x, y, w, h);
    for (int k = 0; k < face::kKeypointCount; ++k) f.points[k] = {eyeX + k, y + 1};
    f.score = score;
    return f;
}

TEST(FaceOverlap, IntersectionOverUnionByHand) {
    // Overlap 1 x 2 = 2 of 4 + 4 - 2 = 6.
    EXPECT_FLOAT_EQ(face::overlap({0, 0, 2, 2}, {1, 0, 2, 2}), 2.0f / 6.0f);
    EXPECT_FLOAT_EQ(face::overlap({0, 0, 2, 2}, {0, 0, 2, 2}), 1.0f);
    EXPECT_FLOAT_EQ(face::overlap({0, 0, 2, 2}, {5, 5, 2, 2}), 0.0f);
    EXPECT_FLOAT_EQ(face::overlap({0, 0, 0, 2}, {0, 0, 2, 2}), 0.0f);
}

TEST(FaceOverlap, OverlappingPairAveragedByScoreAndAFarFaceKept) {
    // A (0.9) and B (0.6) overlap by 8 x 10 of 10 x 10 each: 80 / 120 > 0.3.
    // C lies far away. D overlaps A by 2 x 10 = 20 / 180 < 0.3: its own face.
    const std::vector<face::FaceDetection> in = {
        faceAt(2, 0, 10, 10, 0.6f, 20),    // B
        faceAt(100, 100, 8, 8, 0.7f, 50),  // C
        faceAt(0, 0, 10, 10, 0.9f, 10),    // A
        faceAt(8, 0, 10, 10, 0.5f, 90),    // D: overlaps B by 4 x 10 = 40 / 160
    };
    const std::vector<face::FaceDetection> out = face::mergeOverlaps(in);
    ASSERT_EQ(out.size(), 3u);
    // A with B: weights 0.9 and 0.6 (sum 1.5); D overlaps A by 0.111, not merged.
    EXPECT_FLOAT_EQ(out[0].score, 0.9f);
    EXPECT_NEAR(out[0].box.x, (0.9f * 0 + 0.6f * 2) / 1.5f, 1e-5f);
    EXPECT_NEAR(out[0].box.width, 10.0f, 1e-5f);
    EXPECT_NEAR(out[0].points[face::kRightEye].x, (0.9f * 10 + 0.6f * 20) / 1.5f, 1e-5f);
    EXPECT_NEAR(out[0].points[face::kLeftEar].x, (0.9f * 15 + 0.6f * 25) / 1.5f, 1e-5f);
    // Then C alone, then D alone (B is used up by A).
    EXPECT_FLOAT_EQ(out[1].score, 0.7f);
    EXPECT_FLOAT_EQ(out[1].box.x, 100.0f);
    EXPECT_FLOAT_EQ(out[2].score, 0.5f);
    EXPECT_FLOAT_EQ(out[2].points[face::kRightEye].x, 90.0f);
    EXPECT_TRUE(face::mergeOverlaps({}).empty());
}

}  // namespace
