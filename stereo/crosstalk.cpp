// The crosstalk measure: each eye's image mixed alone, weighed through both
// filters.
#include "stereo/crosstalk.h"

#include <cmath>
#include <limits>

namespace stereo {

namespace {

constexpr int kLuminanceRow = 1;  // CIE Y among the rows X, Y, Z
constexpr double kByteMax = 255.0;

cv::Mat asUnitFloats(const cv::Mat& image) {
    if (image.type() == CV_32FC3) return image;
    CV_Assert(image.type() == CV_8UC3);
    cv::Mat floats;
    image.convertTo(floats, CV_32FC3, 1.0 / kByteMax);
    return floats;
}

double ratio(double part, double whole) {
    return whole > 0.0 ? part / whole : std::numeric_limits<double>::infinity();
}

}  // namespace

double eyeLuminance(const cv::Mat& image, ChannelOrder order, const Matrix3& throughFilter,
                    float displayGamma) {
    CV_Assert(image.type() == CV_32FC3);
    const auto& y = throughFilter[kLuminanceRow];
    const int r = order == ChannelOrder::Rgb ? 0 : 2;
    double sum = 0.0;
    for (int row = 0; row < image.rows; ++row) {
        const cv::Vec3f* p = image.ptr<cv::Vec3f>(row);
        for (int x = 0; x < image.cols; ++x) {
            sum += y[0] * std::pow(p[x][r], displayGamma) + y[1] * std::pow(p[x][1], displayGamma) +
                   y[2] * std::pow(p[x][2 - r], displayGamma);
        }
    }
    return sum;
}

EyeLeaks leaks(const cv::Mat& left, const cv::Mat& right, ChannelOrder order, const StereoMix& mix,
               const EyeFilters& filters) {
    const cv::Mat l = asUnitFloats(left);
    const cv::Mat r = asUnitFloats(right);
    const cv::Mat black = cv::Mat::zeros(l.size(), CV_32FC3);
    const cv::Mat leftAlone = combineEyes(l, black, mix, order);
    const cv::Mat rightAlone = combineEyes(black, r, mix, order);
    const float g = filters.displayGamma;
    return {ratio(eyeLuminance(rightAlone, order, filters.left, g),
                  eyeLuminance(leftAlone, order, filters.left, g)),
            ratio(eyeLuminance(leftAlone, order, filters.right, g),
                  eyeLuminance(rightAlone, order, filters.right, g))};
}

}  // namespace stereo
