// The fast lens search against the plain one on many small score images of
// the kinds that expose slips in its shortcuts: an off-by-one in the coarse
// accept shows on a lone faint pixel, a short refinement reach on a best
// square far from the coarse one, a wrong tie rule on repeated patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>

#include "realcamera/search/lens_search.h"
#include "realcamera/search/square_scan.h"
#include "tests/support/artifacts.h"

namespace {

using Rng = std::mt19937;

int uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

cv::Mat noise(Rng& rng, int width, int height) {
    cv::Mat score(height, width, CV_8UC1);
    const int top = uniform(rng, 1, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) score.at<uchar>(y, x) = uniform(rng, 0, top);
    }
    return score;
}

cv::Mat blobs(Rng& rng, int width, int height) {
    cv::Mat score(height, width, CV_8UC1, cv::Scalar(0));
    for (int i = uniform(rng, 1, 4); i > 0; --i) {
        const cv::Point corner(uniform(rng, 0, width - 1), uniform(rng, 0, height - 1));
        const int extent = uniform(rng, 4, width / 2);
        const cv::Scalar value(uniform(rng, 1, 255));
        if (uniform(rng, 0, 1)) {
            cv::rectangle(score, corner, corner + cv::Point(extent, extent * 3 / 4), value,
                          cv::FILLED);
        } else {
            cv::circle(score, corner, extent / 2, value, cv::FILLED);
        }
    }
    return score;
}

// A few lone pixels of 1 or 2: sums so small that one unit decides.
cv::Mat faintPixels(Rng& rng, int width, int height) {
    cv::Mat score(height, width, CV_8UC1, cv::Scalar(0));
    for (int i = uniform(rng, 1, 3); i > 0; --i) {
        score.at<uchar>(uniform(rng, 0, height - 1), uniform(rng, 0, width - 1)) =
            uniform(rng, 1, 2);
    }
    return score;
}

// Copies of one block at several places, or a periodic pattern: many squares
// with exactly the same score, so only the scan order picks the winner.
cv::Mat ties(Rng& rng, int width, int height) {
    cv::Mat score(height, width, CV_8UC1, cv::Scalar(0));
    const int value = uniform(rng, 1, 255);
    if (uniform(rng, 0, 1)) {
        const int side = uniform(rng, 3, 40);
        for (int i = uniform(rng, 2, 4); i > 0; --i) {
            const cv::Rect block(uniform(rng, 0, width - 1), uniform(rng, 0, height - 1), side,
                                 side);
            score(block & cv::Rect(0, 0, width, height)) = value;
        }
    } else {
        const int period = uniform(rng, 1, 12);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if ((x / period + y / period) % 2 == 0) score.at<uchar>(y, x) = value;
            }
        }
    }
    return score;
}

struct Kind {
    const char* name;
    std::function<cv::Mat(Rng&, int, int)> make;
};

const Kind kKinds[] = {{"noise", noise}, {"blobs", blobs}, {"faint", faintPixels}, {"ties", ties}};

std::string describe(bool found, const lens::Square& s) {
    if (!found) return "none";
    return std::to_string(s.x) + "," + std::to_string(s.y) + " side " + std::to_string(s.side);
}

// Every fast variant against the plain search; the first disagreement, or "".
std::string disagreement(const cv::Mat& score, int firstColumn) {
    lens::Square plain{-1, -1, -1};
    const bool plainFound = lens::findBestSquareReference(score, firstColumn, plain);
    const std::string expected = describe(plainFound, plain);

    cv::Mat integral;
    lens::Square fast{-1, -1, -1};
    const bool fastFound = lens::findBestSquare(score, firstColumn, integral, fast);
    if (describe(fastFound, fast) != expected)
        return "fast " + describe(fastFound, fast) + ", plain " + expected;

    const lens::IntegralView view{integral.ptr<int>(0), integral.step1(), score.cols, score.rows};
    lens::Square baseline{-1, -1, -1};
    const bool baselineFound =
        lens::searchSquares(view, firstColumn, baseline, lens::Kernels::Baseline);
    if (describe(baselineFound, baseline) != expected)
        return "baseline " + describe(baselineFound, baseline) + ", plain " + expected;

    // Over an integral that shares the rows below all-zero score rows.
    lens::SharedRowIntegral shared;
    lens::buildIntegral(score, shared);
    for (int r = 0; r <= score.rows; ++r) {
        if (!std::equal(shared.row(r), shared.row(r) + score.cols + 1, integral.ptr<int>(r)))
            return "shared-row integral differs in row " + std::to_string(r);
    }
    lens::Square sharedBest{-1, -1, -1};
    const bool sharedFound = lens::findBestSquareWith(score, shared, firstColumn, sharedBest);
    if (describe(sharedFound, sharedBest) != expected)
        return "shared rows " + describe(sharedFound, sharedBest) + ", plain " + expected;
    return "";
}

TEST(SearchAgreement, FastSearchesFindThePlainSquareOnManyRandomImages) {
    constexpr int kImagesPerKind = 1500;
    Rng rng(20261223);
    for (const Kind& kind : kKinds) {
        int disagreeing = 0;
        std::string first;
        cv::Mat firstImage;
        for (int i = 0; i < kImagesPerKind; ++i) {
            const int width = uniform(rng, 90, 170), height = uniform(rng, 40, 130);
            const cv::Mat score = kind.make(rng, width, height);
            const int firstColumn = uniform(rng, 0, 3) == 0 ? uniform(rng, 1, 40) : 0;
            const std::string why = disagreement(score, firstColumn);
            if (why.empty()) continue;
            if (disagreeing++ == 0) {
                first = std::to_string(width) + "x" + std::to_string(height) + " from column " +
                        std::to_string(firstColumn) + ": " + why;
                firstImage = score;
            }
        }
        EXPECT_EQ(disagreeing, 0) << kind.name << ", first: " << first;
        if (disagreeing) dumpImageIfFailed(firstImage, std::string("_") + kind.name);
    }
}

TEST(SearchAgreement, ALonePixelOfOneIsFound) {
    for (const cv::Point at : {cv::Point(0, 0), cv::Point(50, 20), cv::Point(59, 29)}) {
        cv::Mat score(60, 90, CV_8UC1, cv::Scalar(0));
        score.at<uchar>(at) = 1;
        lens::Square plain;
        ASSERT_TRUE(lens::findBestSquareReference(score, 0, plain)) << at;
        EXPECT_EQ(disagreement(score, 0), "") << at;
    }
}

// A 30-pixel block of 200 on the coarse grid wins the coarse pass; a brighter
// block 35 pixels right of and below it lies off the coarse grid, where no
// coarse square covers more than 25 x 25 of it, so only the refinement finds
// it, near the far corner of its window and beyond one side's reach.
TEST(SearchAgreement, TheBestRefinedSquareNearTheFarCornerOfTheWindow) {
    cv::Mat score(240, 320, CV_8UC1, cv::Scalar(0));
    score(cv::Rect(100, 60, 30, 30)) = 200;
    score(cv::Rect(135, 95, 30, 30)) = 255;
    lens::Square plain;
    ASSERT_TRUE(lens::findBestSquareReference(score, 0, plain));
    EXPECT_EQ(describe(true, plain), "135,95 side 30");
    EXPECT_EQ(disagreement(score, 0), "");
    dumpImageIfFailed(score);
}

}  // namespace

namespace {

// A 4096 x 2160 frame of high scores sums past 2^31, so the 32-bit integral
// entries wrap; the squares' sums stay exact and the square is the plain one.
TEST(SearchAgreement, AFrameWhoseTotalPassesTwoToThe31) {
    cv::Mat score(2160, 4096, CV_8UC1, cv::Scalar(250));
    score(cv::Rect(2900, 1500, 700, 500)) = 255;
    ASSERT_GT(cv::sum(score)[0], 2147483648.0);
    EXPECT_EQ(disagreement(score, 0), "");
}

// The search skips rows of squares whose whole band cannot win. In a wide,
// tall frame of 255 the bands of the largest sides sum past 2^32 and wrap to
// a small number, so they would look hopeless; the best square is the
// largest of all, in exactly such a band.
TEST(SearchAgreement, BandsThatSumPastTwoToThe32AreNotSkipped) {
    const cv::Mat score(2200, 8000, CV_8UC1, cv::Scalar(255));
    ASSERT_GT(2190.0 * 8000 * 255, 4294967296.0);
    EXPECT_EQ(disagreement(score, 0), "");
}

}  // namespace
