// The networks' input tensor: RGB in -1..1, laid out pixel by pixel
// (1 x height x width x 3), as the BlazeFace graph reads it.
#include "realcamera/face/face_net.h"

#include <gtest/gtest.h>

namespace {

TEST(FaceNetInput, RgbFromMinusOneToOnePixelByPixel) {
    cv::Mat square(2, 3, CV_8UC3, cv::Scalar(0, 0, 0));
    square.at<cv::Vec3b>(0, 1) = {0, 51, 255};   // BGR
    square.at<cv::Vec3b>(1, 2) = {255, 204, 0};  // BGR
    const cv::Mat tensor = face::netInput(square);
    ASSERT_EQ(tensor.dims, 4);
    EXPECT_EQ(tensor.size[0], 1);
    EXPECT_EQ(tensor.size[1], 2);  // rows
    EXPECT_EQ(tensor.size[2], 3);  // columns
    EXPECT_EQ(tensor.size[3], 3);  // channels last
    ASSERT_EQ(tensor.type(), CV_32F);
    const float* v = tensor.ptr<float>();
    auto at = [&](int row, int col, int channel) { return v[(row * 3 + col) * 3 + channel]; };
    // 0 -> -1, 255 -> 1, 51 -> 2 * 51 / 255 - 1 = -0.6, 204 -> 0.6; red first.
    EXPECT_FLOAT_EQ(at(0, 0, 0), -1.0f);
    EXPECT_FLOAT_EQ(at(0, 1, 0), 1.0f);
    EXPECT_NEAR(at(0, 1, 1), -0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(at(0, 1, 2), -1.0f);
    EXPECT_FLOAT_EQ(at(1, 2, 0), -1.0f);
    EXPECT_NEAR(at(1, 2, 1), 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(at(1, 2, 2), 1.0f);
}

}  // namespace
