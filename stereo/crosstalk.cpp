// The crosstalk measures: anaglyphs of each eye alone and of both, weighed
// through both filters.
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

// The three anaglyphs both measures weigh.
struct Anaglyphs {
    cv::Mat leftAlone, rightAlone, both;
};

Anaglyphs anaglyphsOf(const cv::Mat& left, const cv::Mat& right, ChannelOrder order,
                      const StereoMix& mix) {
    const cv::Mat l = asUnitFloats(left);
    const cv::Mat r = asUnitFloats(right);
    CV_Assert(l.size() == r.size());
    const cv::Mat black = cv::Mat::zeros(l.size(), CV_32FC3);
    return {combineEyes(l, black, mix, order), combineEyes(black, r, mix, order),
            combineEyes(l, r, mix, order)};
}

}  // namespace

cv::Mat eyeLuminance(const cv::Mat& image, ChannelOrder order, const Matrix3& throughFilter,
                     float displayGamma) {
    CV_Assert(image.type() == CV_32FC3);
    const auto& y = throughFilter[kLuminanceRow];
    const int r = order == ChannelOrder::Rgb ? 0 : 2;
    cv::Mat out(image.size(), CV_64F);
    for (int row = 0; row < image.rows; ++row) {
        const cv::Vec3f* p = image.ptr<cv::Vec3f>(row);
        double* o = out.ptr<double>(row);
        for (int x = 0; x < image.cols; ++x) {
            o[x] = y[0] * std::pow(p[x][r], displayGamma) + y[1] * std::pow(p[x][1], displayGamma) +
                   y[2] * std::pow(p[x][2 - r], displayGamma);
        }
    }
    return out;
}

EyeLeaks leaksAlone(const cv::Mat& left, const cv::Mat& right, ChannelOrder order,
                    const StereoMix& mix, const EyeFilters& filters) {
    const Anaglyphs a = anaglyphsOf(left, right, order, mix);
    const auto seen = [&](const cv::Mat& image, const Matrix3& filter) {
        return cv::sum(eyeLuminance(image, order, filter, filters.displayGamma))[0];
    };
    return {ratio(seen(a.rightAlone, filters.left), seen(a.leftAlone, filters.left)),
            ratio(seen(a.leftAlone, filters.right), seen(a.rightAlone, filters.right))};
}

EyeLeaks leaksInAnaglyph(const cv::Mat& left, const cv::Mat& right, ChannelOrder order,
                         const StereoMix& mix, const EyeFilters& filters) {
    const Anaglyphs a = anaglyphsOf(left, right, order, mix);
    const auto leak = [&](const cv::Mat& own, const Matrix3& filter) {
        const cv::Mat ownSeen = eyeLuminance(own, order, filter, filters.displayGamma);
        const cv::Mat bothSeen = eyeLuminance(a.both, order, filter, filters.displayGamma);
        return ratio(cv::norm(bothSeen, ownSeen, cv::NORM_L1), cv::sum(ownSeen)[0]);
    };
    return {leak(a.leftAlone, filters.left), leak(a.rightAlone, filters.right)};
}

}  // namespace stereo
