// Bringing captured frames to 8-bit BGR: BGR handed through, grey, BGRA and 16-bit converted,
// other layouts refused with a reason.
#include "realcamera/frames/frame_format.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <random>

#include "tests/support/artifacts.h"

namespace {

// A freshly made Mat has no gaps between its rows, so its bytes can be filled as one flat run: 7 *
// 11 * 3 = 231 for a BGR image. The cast keeps the low 8 bits of each number.
cv::Mat randomImage(int type, unsigned seed) {
    std::mt19937 rng(seed);
    cv::Mat m(7, 11, type);
    const int bytes = static_cast<int>(m.total() * m.elemSize());
    for (int i = 0; i < bytes; ++i) m.data[i] = static_cast<uchar>(rng());
    return m;
}

// Type and size are compared first because cv::norm throws when they differ; the && keeps it from
// being reached. A maximum difference of 0 then means that no value differs.
bool sameBytes(const cv::Mat& a, const cv::Mat& b) {
    return a.type() == b.type() && a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(FrameFormat, BgrIsHandedThroughWithoutCopy) {
    const cv::Mat in = randomImage(CV_8UC3, 1);
    cv::Mat out;
    std::string why;
    ASSERT_TRUE(toBgr8(in, out, why));
    // The same data pointer means both Mats share their pixels, so writing to out would also
    // change in.
    EXPECT_EQ(out.data, in.data);
    EXPECT_TRUE(sameBytes(out, in));
}

TEST(FrameFormat, GreyBecomesThreeEqualChannels) {
    const cv::Mat grey = randomImage(CV_8UC1, 2);
    cv::Mat out;
    std::string why;
    ASSERT_TRUE(toBgr8(grey, out, why));
    cv::Mat expected;
    cv::merge(std::vector<cv::Mat>{grey, grey, grey}, expected);
    EXPECT_TRUE(sameBytes(out, expected));
    dumpImageIfFailed(out);
}

TEST(FrameFormat, BgraLosesItsAlphaOnly) {
    const cv::Mat bgr = randomImage(CV_8UC3, 3);
    const cv::Mat alpha = randomImage(CV_8UC1, 4);
    std::vector<cv::Mat> planes;
    cv::split(bgr, planes);
    // Appended last, so the colour planes keep their order. The alpha is random, so a conversion
    // that blended by it instead of dropping it would fail.
    planes.push_back(alpha);
    cv::Mat bgra;
    cv::merge(planes, bgra);
    cv::Mat out;
    std::string why;
    ASSERT_TRUE(toBgr8(bgra, out, why));
    EXPECT_TRUE(sameBytes(out, bgr));
}

struct SixteenBitCase {
    int channels;
    cv::Scalar in;        // 16-bit values
    cv::Scalar expected;  // the BGR result
};

class FrameFormatSixteenBit : public ::testing::TestWithParam<SixteenBitCase> {};

TEST_P(FrameFormatSixteenBit, ScalesByOneOver256) {
    const SixteenBitCase& c = GetParam();
    const cv::Mat in(5, 9, CV_MAKETYPE(CV_16U, c.channels), c.in);
    cv::Mat out;
    std::string why;
    ASSERT_TRUE(toBgr8(in, out, why));
    EXPECT_TRUE(sameBytes(out, cv::Mat(5, 9, CV_8UC3, c.expected)));
    dumpImageIfFailed(out);
}

// Except for 65535, the inputs are exact multiples of 256, so rounding plays no part: 40 * 256 =
// 10240 gives 40. 65535 / 256 is just under 256 and must end at 255, not wrap to 0. In the
// four-channel case the full alpha must leave no trace.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameFormatSixteenBit,
    ::testing::Values(
        SixteenBitCase{1, cv::Scalar(40 * 256), cv::Scalar(40, 40, 40)},
        SixteenBitCase{1, cv::Scalar(65535), cv::Scalar(255, 255, 255)},
        SixteenBitCase{3, cv::Scalar(10 * 256, 20 * 256, 200 * 256), cv::Scalar(10, 20, 200)},
        SixteenBitCase{4, cv::Scalar(1 * 256, 2 * 256, 3 * 256, 65535), cv::Scalar(1, 2, 3)}));

// The parameter is an OpenCV type code, depth and channel count in one int.
class FrameFormatRejected : public ::testing::TestWithParam<int> {};

TEST_P(FrameFormatRejected, LeavesOutputAndGivesReason) {
    const cv::Mat in(4, 4, GetParam(), cv::Scalar::all(1));
    // Starts with known pixels, so a refusal that released, replaced or overwrote the output would
    // show in the pointer or the value checked below.
    cv::Mat out(2, 2, CV_8UC3, cv::Scalar(9, 9, 9));
    const uchar* before = out.data;
    std::string why;
    EXPECT_FALSE(toBgr8(in, out, why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(out.data, before);
    EXPECT_EQ(out.at<cv::Vec3b>(1, 1), cv::Vec3b(9, 9, 9));
}

// Covers two-channel images as well as signed, 32-bit and floating depths. CV_8SC3 matches BGR in
// channels and bytes per pixel, so a check on size alone would let it in.
INSTANTIATE_TEST_SUITE_P(Types, FrameFormatRejected,
                         ::testing::Values(CV_8UC2, CV_16UC2, CV_8SC3, CV_16SC3, CV_32SC1, CV_32FC3,
                                           CV_64FC1));

TEST(FrameFormat, EmptyFrameIsRejected) {
    cv::Mat out;
    std::string why;
    EXPECT_FALSE(toBgr8(cv::Mat(), out, why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(out.empty());
}

TEST(FrameFormat, ReasonNamesTheLayout) {
    cv::Mat out;
    std::string why;
    // The pixels are left unset, as only the type matters here. The message must name both the
    // depth and the channel count, so rewording it can break this test.
    ASSERT_FALSE(toBgr8(cv::Mat(3, 3, CV_32FC3), out, why));
    EXPECT_NE(why.find("32F"), std::string::npos) << why;
    EXPECT_NE(why.find("3 channels"), std::string::npos) << why;
}

}  // namespace
