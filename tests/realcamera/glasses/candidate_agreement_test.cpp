// The glasses tracker's candidates: a lens box fitted to each lens at every
// size, lenses beside and inside larger blobs, and the integral path held to
// the plain cell sums on random score images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "realcamera/glasses/glasses_tracker.h"
#include "realcamera/glasses/lens_candidates.h"
#include "realcamera/integral/integral_rows.h"
#include "tests/support/artifacts.h"
#include "tests/support/score_frame.h"

namespace {

using Rng = std::mt19937;

int uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Blobs of several sizes and strengths, some touching, over faint noise in
// some images: many regions, cores and fringes.
cv::Mat randomScores(Rng& rng, int width, int height) {
    cv::Mat score(height, width, CV_8UC1, cv::Scalar(0));
    if (uniform(rng, 0, 2) == 0) {
        const int top = uniform(rng, 1, 60);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (uniform(rng, 0, 3) == 0) score.at<uchar>(y, x) = uniform(rng, 0, top);
            }
        }
    }
    for (int i = uniform(rng, 0, 9); i > 0; --i) {
        const cv::Point corner(uniform(rng, -20, width - 1), uniform(rng, -20, height - 1));
        const cv::Size size(uniform(rng, 2, std::max(2, width / 3)),
                            uniform(rng, 2, std::max(2, height / 3)));
        const cv::Scalar value(uniform(rng, 1, 255));
        if (uniform(rng, 0, 1)) {
            cv::rectangle(score, cv::Rect(corner, size), value, cv::FILLED);
        } else {
            cv::ellipse(score, corner, size / 2, 0, 0, 360, value, cv::FILLED);
        }
    }
    return score;
}

std::string describe(const std::vector<lens::Candidate>& candidates) {
    std::string text;
    for (const lens::Candidate& c : candidates) {
        text += "(" + std::to_string(c.box.cx) + "," + std::to_string(c.box.cy) + " " +
                std::to_string(c.box.w) + "x" + std::to_string(c.box.h) + " q " +
                std::to_string(c.quality) + ") ";
    }
    return text;
}

// An integral whose rows are allocated one by one, so that a read past a
// row's end is a read past its allocation (AddressSanitizer reports it).
struct SeparateRows {
    std::vector<std::vector<int>> storage;
    std::vector<const int*> rows;
    explicit SeparateRows(const cv::Mat& score) {
        cv::Mat integral;
        cv::integral(score, integral, CV_32S);
        for (int r = 0; r < integral.rows; ++r) {
            storage.emplace_back(integral.ptr<int>(r), integral.ptr<int>(r) + integral.cols);
        }
        for (const std::vector<int>& row : storage) rows.push_back(row.data());
    }
    lens::IntegralView view(const cv::Mat& score) const {
        return {nullptr, 0, score.cols, score.rows, rows.data()};
    }
};

TEST(LensCandidates, IntegralAndPlainCellSumsGiveTheSameCandidates) {
    Rng rng(20261225u);
    lens::CandidateSearch fast, plain;
    for (int trial = 0; trial < 300; ++trial) {
        const int width = uniform(rng, 1, 400), height = uniform(rng, 1, 260);  // tiny ones too
        const cv::Mat score = randomScores(rng, width, height);
        const std::vector<lens::Candidate> expected = plain.find(score, nullptr);
        for (const lens::Kernels kernels : {lens::Kernels::Baseline, lens::Kernels::Fastest}) {
            cv::Mat integral;
            lens::buildIntegral(score, integral, kernels);
            lens::SharedRowIntegral shared;
            lens::buildIntegral(score, shared, kernels);
            const SeparateRows separate(score);
            for (const lens::IntegralView& v : {lens::viewOf(integral, width, height),
                                                lens::viewOf(shared), separate.view(score)}) {
                ASSERT_EQ(describe(fast.find(score, &v)), describe(expected))
                    << "trial " << trial << ", " << width << " x " << height;
            }
        }
        ASSERT_LE(static_cast<int>(expected.size()), lens::kCandidatesPerLens);
        dumpImageIfFailed(score);
    }
}

TEST(LensCandidates, ALensAtTheLastColumnIsFoundWithinEachRow) {
    // Odd widths leave pixels past the last whole cell; the lens touches the
    // image's right and bottom edges.
    for (const cv::Size size : {cv::Size(320, 240), cv::Size(321, 241), cv::Size(643, 481)}) {
        cv::Mat score(size, CV_8UC1, cv::Scalar(0));
        const cv::Rect lensRect(size.width - 18, size.height - 12, 18, 12);
        paint(score, lensRect);
        const SeparateRows separate(score);
        const lens::IntegralView view = separate.view(score);
        lens::CandidateSearch search;
        const std::vector<lens::Candidate>& found = search.find(score, &view);
        ASSERT_EQ(found.size(), 1u) << size;
        // The fit reads the pixels themselves, the last column included.
        EXPECT_TRUE(fits(found[0].box, lensRect)) << describe(found) << " " << size;
    }
}

TEST(LensCandidates, FittedBoxesMatchThePaintedLensesAtEverySize) {
    for (const int width : {8, 12, 20, 30, 45, 70}) {
        for (const int offset : {0, 1}) {  // odd and even corners against the cells
            const cv::Rect painted(101 + offset, 77 + offset, width, (width * 2 + 1) / 3);
            ScoreFrame frame(640, 480);
            paint(frame.red, painted);
            lens::CandidateSearch search;
            const std::vector<lens::Candidate>& found = search.find(frame.red, nullptr);
            ASSERT_EQ(found.size(), 1u) << width;
            EXPECT_TRUE(fits(found[0].box, painted, 0.01, 0.01)) << describe(found);
            EXPECT_NEAR(found[0].density, 209.0, 1.0);
        }
    }
}

TEST(LensCandidates, ADimLensBesideABrightRedTopIsACandidate) {
    ScoreFrame frame;
    const cv::Rect cyan(120, 90, 15, 10), red(141, 90, 15, 10);
    paint(frame.cyan, cyan);
    paint(frame.red, cv::Rect(0, 180, 320, 60), 250);  // the top
    paint(frame.red, red, 45);                         // a fifth of the top
    lens::GlassesTracker tracker;
    const lens::GlassesResult found = tracker.track(frame.scores());
    ASSERT_TRUE(found.cyanFound && found.redFound);
    EXPECT_TRUE(fits(found.red, red));
    dumpImageIfFailed(frame.both());
}

TEST(LensCandidates, ASmallLensInsideWeakSkinIsTheCandidateNotTheSkin) {
    // Skin scores weakly red all round the lens: its sum is far larger than
    // the lens's, its density far lower.
    ScoreFrame frame;
    const cv::Rect cyan(120, 100, 12, 8), red(137, 100, 12, 8);
    paint(frame.red, cv::Rect(80, 60, 110, 100), 40);
    paint(frame.cyan, cyan);
    paint(frame.red, red);
    lens::CandidateSearch search;
    const std::vector<lens::Candidate>& candidates = search.find(frame.red, nullptr);
    ASSERT_FALSE(candidates.empty());
    EXPECT_TRUE(fits(candidates[0].box, red)) << describe(candidates);
    lens::GlassesTracker tracker;
    const lens::GlassesResult found = tracker.track(frame.scores());
    ASSERT_TRUE(found.cyanFound && found.redFound);
    EXPECT_TRUE(fits(found.red, red));
    dumpImageIfFailed(frame.both());
}

TEST(LensCandidates, ClothesAndSpeckleAreNoCandidates) {
    ScoreFrame frame;
    paint(frame.red, cv::Rect(0, 150, 320, 90));  // wider than any lens
    Rng rng(7u);
    for (int i = 0; i < 60; ++i) {  // lone bright pixels: noise
        frame.red.at<uchar>(uniform(rng, 0, 140), uniform(rng, 0, 319)) = 255;
    }
    lens::CandidateSearch search;
    EXPECT_EQ(describe(search.find(frame.red, nullptr)), "");
    dumpImageIfFailed(frame.red);
}

}  // namespace
