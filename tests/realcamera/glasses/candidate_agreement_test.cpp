// The fast candidate search against the plain one, on random score images
// and random windows: the zero-band skip, the window's grid and the SIMD
// refinement must give the plain loops' candidates exactly, in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>

#include "realcamera/glasses/lens_candidates.h"
#include "realcamera/integral/integral_rows.h"
#include "tests/support/artifacts.h"

namespace {

using Rng = std::mt19937;

int uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Blobs of several sizes and strengths, some touching, over faint noise in
// some images: many candidates, ties and fringes.
cv::Mat randomScores(Rng& rng, int width, int height) {
    cv::Mat score(height, width, CV_8UC1, cv::Scalar(0));
    if (uniform(rng, 0, 2) == 0) {
        const int top = uniform(rng, 1, 40);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (uniform(rng, 0, 3) == 0) score.at<uchar>(y, x) = uniform(rng, 0, top);
            }
        }
    }
    for (int i = uniform(rng, 0, 9); i > 0; --i) {
        const cv::Point corner(uniform(rng, -20, width - 1), uniform(rng, -20, height - 1));
        const cv::Size size(uniform(rng, 4, width / 2), uniform(rng, 4, height / 2));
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
        text += "(" + std::to_string(c.square.x) + "," + std::to_string(c.square.y) + " side " +
                std::to_string(c.square.side) + " score " + std::to_string(c.score) + ") ";
    }
    return text;
}

TEST(CandidateAgreement, FastAndPlainSearchesGiveTheSameCandidates) {
    Rng rng(20261223u);
    lens::CandidateSearch search;
    for (int trial = 0; trial < 300; ++trial) {
        const int width = uniform(rng, 88, 360), height = uniform(rng, 40, 260);
        const cv::Mat score = randomScores(rng, width, height);
        cv::Rect area(0, 0, width, height);
        if (trial % 2) {  // a window, possibly reaching past the image
            area = cv::Rect(uniform(rng, -30, width - 1), uniform(rng, -30, height - 1),
                            uniform(rng, 1, width), uniform(rng, 1, height));
        }
        const int count = uniform(rng, 1, lens::kCandidatesPerLens);
        const std::vector<lens::Candidate> plain =
            lens::findCandidatesReference(score, area, count);
        for (const lens::Kernels kernels : {lens::Kernels::Baseline, lens::Kernels::Fastest}) {
            // Both integral kinds the tracker searches.
            cv::Mat integral;
            lens::buildIntegral(score, integral, kernels);
            const lens::IntegralView view{integral.ptr<int>(0), integral.step1(), width, height};
            lens::SharedRowIntegral shared;
            lens::buildIntegral(score, shared, kernels);
            const lens::IntegralView sharedView{nullptr, 0, width, height, shared.rows()};
            for (const lens::IntegralView& v : {view, sharedView}) {
                const std::vector<lens::Candidate>& fast = search.find(v, area, count, kernels);
                ASSERT_EQ(describe(fast), describe(plain))
                    << "trial " << trial << ", " << width << " x " << height << ", area " << area
                    << ", count " << count;
            }
        }
        ASSERT_LE(static_cast<int>(plain.size()), count);
        dumpImageIfFailed(score);
    }
}

TEST(CandidateAgreement, CandidatesAreDistinctBlobsBestFirst) {
    // Three separate blobs of different strength, and a weak one too faint
    // beside the strongest to be looked at.
    cv::Mat score(240, 320, CV_8UC1, cv::Scalar(0));
    score(cv::Rect(20, 20, 40, 40)).setTo(120);
    score(cv::Rect(150, 100, 40, 40)).setTo(250);
    score(cv::Rect(250, 180, 36, 36)).setTo(180);
    score(cv::Rect(100, 200, 30, 30)).setTo(10);
    const std::vector<lens::Candidate> found =
        lens::findCandidatesReference(score, cv::Rect(0, 0, 320, 240), 8);
    ASSERT_EQ(found.size(), 3u) << describe(found);
    const cv::Point centres[] = {{170, 120}, {268, 198}, {40, 40}};  // strongest first
    for (size_t i = 0; i < found.size(); ++i) {
        const lens::Square& s = found[i].square;
        EXPECT_TRUE(cv::Rect(s.x, s.y, s.side, s.side).contains(centres[i])) << describe(found);
        EXPECT_LE(std::abs(s.side - 40), lens::kRefineSideReach) << describe(found);
    }
}

}  // namespace
