// The CPU anaglyph combine: every pixel through mixPixel.
#include "stereo/anaglyph_combine.h"

#include <cmath>

namespace stereo {

namespace {

constexpr float kByteMax = 255.0f;

template <typename Pixel>
Rgb toRgb(const Pixel& p, ChannelOrder order, float scale) {
    const int r = order == ChannelOrder::Rgb ? 0 : 2;
    return {p[r] * scale, p[1] * scale, p[2 - r] * scale};
}

template <typename Pixel>
void store(Pixel& p, Rgb c, ChannelOrder order) {
    using Channel = typename Pixel::value_type;
    const int r = order == ChannelOrder::Rgb ? 0 : 2;
    p[r] = static_cast<Channel>(c.r);
    p[1] = static_cast<Channel>(c.g);
    p[2 - r] = static_cast<Channel>(c.b);
}

}  // namespace

cv::Mat combineEyes(const cv::Mat& left, const cv::Mat& right, const StereoMix& mix,
                    ChannelOrder order) {
    CV_Assert(left.size() == right.size() && left.type() == right.type());
    CV_Assert(left.type() == CV_8UC3 || left.type() == CV_32FC3);
    cv::Mat out(left.size(), left.type());
    const bool bytes = left.type() == CV_8UC3;
    for (int y = 0; y < left.rows; ++y) {
        for (int x = 0; x < left.cols; ++x) {
            if (bytes) {
                const Rgb c = mixPixel(mix, toRgb(left.at<cv::Vec3b>(y, x), order, 1.0f / kByteMax),
                                       toRgb(right.at<cv::Vec3b>(y, x), order, 1.0f / kByteMax));
                const Rgb scaled{std::round(c.r * kByteMax), std::round(c.g * kByteMax),
                                 std::round(c.b * kByteMax)};
                store(out.at<cv::Vec3b>(y, x), scaled, order);  // whole steps already
            } else {
                store(out.at<cv::Vec3f>(y, x),
                      mixPixel(mix, toRgb(left.at<cv::Vec3f>(y, x), order, 1.0f),
                               toRgb(right.at<cv::Vec3f>(y, x), order, 1.0f)),
                      order);
            }
        }
    }
    return out;
}

}  // namespace stereo
